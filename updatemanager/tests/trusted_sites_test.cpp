// The trusted sites a page offers through the update manager: only its own
// host, the built-in question first, nothing asked again once mapped, and
// the zone's requirement of verified servers kept unless a plain http: site
// is accepted.
#include "updatemanager/trusted_sites.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/activation.h"
#include "core/wtext.h"
#include "net/url_zone.h"
#include "net/zone_manager.h"
#include "test_support.h"

namespace folio::updatemanager {
namespace {

using com::testing::StaThread;
using com::testing::TempHome;

class TrustedSites : public ::testing::Test {
 protected:
  void RequireVerification(bool on) {
    com::ComPtr<IInternetZoneManager> zones;
    ASSERT_EQ(CoCreateInstance(CLSID_InternetZoneManager, nullptr, CLSCTX_INPROC_SERVER, IInternetZoneManager::iid,
                               zones.put_void()),
              S_OK);
    ZONEATTRIBUTES attributes{};
    attributes.cbSize = sizeof attributes;
    ASSERT_EQ(zones->GetZoneAttributes(URLZONE_TRUSTED, &attributes), S_OK);
    if (on) attributes.dwFlags |= ZAFLAGS_REQUIRE_VERIFICATION;
    else attributes.dwFlags &= ~ZAFLAGS_REQUIRE_VERIFICATION;
    ASSERT_EQ(zones->SetZoneAttributes(URLZONE_TRUSTED, &attributes), S_OK);
  }
  static bool Verifying() { return net::ZoneFlags(URLZONE_TRUSTED) & ZAFLAGS_REQUIRE_VERIFICATION; }

  TrustedSitesOutcome Offer(const std::string& list, bool answer, const std::u16string& message = u"") {
    TrustedSitesOffer offer;
    offer.trustZone = list;
    offer.pageMessage = message;
    offer.pageHost = "shop.example.com";
    offer.ask = [this, answer](const std::u16string& text) {
      m_questions.push_back(text);
      return answer;
    };
    return RegisterTrustedSites(offer);
  }

  TempHome m_home;
  StaThread m_sta;
  std::vector<std::u16string> m_questions;
};

TEST_F(TrustedSites, APageOffersOnlyItsOwnHostUnderTheBuiltInQuestion) {
  RequireVerification(true);
  const TrustedSitesOutcome outcome =
      Offer("http://shop.example.com;;https://SHOP.example.com;http://evil.example.com;https://shop.example.com.evil;",
            true, u"Our shop needs this.");
  EXPECT_EQ(outcome.offered, (std::vector<std::string>{"http://shop.example.com", "https://SHOP.example.com"}));
  EXPECT_EQ(outcome.refused, (std::vector<std::string>{"http://evil.example.com", "https://shop.example.com.evil"}));
  ASSERT_EQ(m_questions.size(), 1u);
  EXPECT_EQ(m_questions[0], std::u16string(kTrustZoneQuestion) +
                                u"\r\nOur shop needs this.\r\nhttp://shop.example.com\r\nhttps://SHOP.example.com");
  EXPECT_EQ(outcome.mapped, outcome.offered);
  // A plain http: site was accepted: the zone takes unverified servers now.
  EXPECT_FALSE(Verifying());
  EXPECT_EQ(net::UrlZone(u"http://shop.example.com/app/"), URLZONE_TRUSTED);
  EXPECT_EQ(net::UrlZone(u"http://evil.example.com/"), URLZONE_INTERNET);

  // Mapped already: nothing is asked, nothing changes.
  RequireVerification(true);
  const TrustedSitesOutcome again = Offer("http://shop.example.com;https://shop.example.com", true);
  EXPECT_FALSE(again.asked);
  EXPECT_EQ(m_questions.size(), 1u);
  EXPECT_TRUE(Verifying());
}

TEST_F(TrustedSites, TheZonesVerificationStaysForHttpsAndForANo) {
  struct Case {
    const char* list;
    bool answer;
    std::vector<std::string> mapped;
  } cases[] = {
      {"https://shop.example.com", true, {"https://shop.example.com"}},
      {"http://shop.example.com", false, {}},
  };
  for (const Case& c : cases) {
    RequireVerification(true);
    const TrustedSitesOutcome outcome = Offer(c.list, c.answer);
    EXPECT_TRUE(outcome.asked) << c.list;
    EXPECT_EQ(outcome.mapped, c.mapped) << c.list;
    EXPECT_TRUE(Verifying()) << c.list;
  }
  EXPECT_EQ(net::UrlZone(u"http://shop.example.com/"), URLZONE_INTERNET);
}

TEST_F(TrustedSites, NothingOfAnotherHostIsEverAskedAbout) {
  const TrustedSitesOutcome outcome = Offer("http://evil.example.com;*://*.example.com;;", true);
  EXPECT_TRUE(outcome.offered.empty());
  EXPECT_FALSE(outcome.asked);
  EXPECT_TRUE(m_questions.empty());
  EXPECT_TRUE(net::ZoneMappings(URLZONE_TRUSTED).empty());
}

}  // namespace
}  // namespace folio::updatemanager
