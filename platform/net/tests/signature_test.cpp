// Detached signatures of downloaded code, checked against the trusted
// publishers of the setting.
#include "net/signature.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_signer.h"
#include "test_support.h"

namespace folio::net {
namespace {

using com::testing::TempHome;
using testing::TestSigner;

TEST(Signature, OnlyATrustedPublishersSignatureOverTheSameBytesVerifies) {
  TempHome home;
  TestSigner publisher;
  const std::string content("MSCF cabinet bytes\0 with a zero", 31);
  const std::string signature = publisher.Sign(content);
  // Nobody is trusted until the setting says so.
  EXPECT_EQ(VerifyDetachedSignature(content, signature).result, TRUST_E_SUBJECT_NOT_TRUSTED);
  publisher.Trust(home.dir() + "/trusted.pem");
  SignatureCheck check = VerifyDetachedSignature(content, signature);
  EXPECT_EQ(check.result, S_OK);
  EXPECT_EQ(check.signer, "Folio Test Publisher");

  std::string altered = content;
  altered[3] ^= 1;
  EXPECT_EQ(VerifyDetachedSignature(altered, signature).result, TRUST_E_BAD_DIGEST);
  EXPECT_EQ(VerifyDetachedSignature(content, "").result, TRUST_E_NOSIGNATURE);
  EXPECT_EQ(VerifyDetachedSignature(content, "not a signature").result, TRUST_E_NOSIGNATURE);
  // Another authority's publisher, and a certificate for another use.
  TestSigner stranger("Someone Else");
  EXPECT_EQ(VerifyDetachedSignature(content, stranger.Sign(content)).result, CERT_E_UNTRUSTEDROOT);
  TestSigner server("Web Server", "serverAuth");
  server.Trust(home.dir() + "/server.pem");
  EXPECT_EQ(VerifyDetachedSignature(content, server.Sign(content)).result, CERT_E_WRONG_USAGE);
  TestSigner plain("No Usage Listed", "");
  plain.Trust(home.dir() + "/plain.pem");
  EXPECT_EQ(VerifyDetachedSignature(content, plain.Sign(content)).result, S_OK);
}

TEST(Signature, AFileIsCheckedByTheSignatureBesideIt) {
  TempHome home;
  TestSigner publisher;
  publisher.Trust(home.dir() + "/trusted.pem");
  const std::string path = home.dir() + "/libQvGrid.so";
  std::ofstream(path, std::ios::binary) << "library";
  EXPECT_EQ(VerifyFileSignature(path).result, TRUST_E_NOSIGNATURE);  // no ".p7s"
  publisher.SignFile(path);
  EXPECT_EQ(VerifyFileSignature(path).result, S_OK);
  std::ofstream(path, std::ios::binary | std::ios::app) << "!";
  EXPECT_EQ(VerifyFileSignature(path).result, TRUST_E_BAD_DIGEST);
  EXPECT_EQ(VerifyFileSignature(home.dir() + "/none.so").result, TRUST_E_NOSIGNATURE);
  EXPECT_EQ(SignatureAddress(u"http://host/a.cab"), u"http://host/a.cab.p7s");
}

}  // namespace
}  // namespace folio::net
