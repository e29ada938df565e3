// Security zones: local files, sites by the zone settings of the registry
// (names, "*" below a domain, address ranges), set through the security
// manager as a program sets them.
#include <gtest/gtest.h>

#include <algorithm>

#include "com/enum_string.h"
#include "com/ptr.h"
#include "com/registry.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "net/security_manager.h"
#include "net/url_zone.h"
#include "net/zone_manager.h"
#include "com/activation.h"
#include "test_support.h"

using namespace folio;

namespace {

class UrlZoneTest : public ::testing::Test {
 protected:
  com::testing::TempHome home;
};

TEST_F(UrlZoneTest, LocalFilesAreTheMachinesAndSitesTheInternets) {
  const struct {
    const char16_t* url;
    DWORD zone;
  } cases[] = {
      {u"file:///home/a/page.html", URLZONE_LOCAL_MACHINE},
      {u"file://localhost/home/a/page.html", URLZONE_LOCAL_MACHINE},
      {u"/home/a/page.html", URLZONE_LOCAL_MACHINE},
      {u"C:\\temp\\out.xml", URLZONE_LOCAL_MACHINE},
      {u"file://other/share/page.html", URLZONE_INTERNET},
      // This machine's sites are the intranet's unless settings say otherwise.
      {u"http://127.0.0.1:8080/page.html", URLZONE_INTRANET},
      {u"http://localhost/page.html", URLZONE_INTRANET},
      {u"http://app.localhost/page.html", URLZONE_INTRANET},
      {u"http://[::1]:8080/page.html", URLZONE_INTRANET},
      // Its address in every spelling the resolver reads.
      {u"http://127.1/page.html", URLZONE_INTRANET},
      {u"http://2130706433/page.html", URLZONE_INTRANET},
      {u"http://0x7f000001/page.html", URLZONE_INTRANET},
      {u"http://0177.0.0.1/page.html", URLZONE_INTRANET},
      {u"http://[::ffff:127.0.0.1]/page.html", URLZONE_INTRANET},
      {u"http://0.0.0.0:8080/page.html", URLZONE_INTRANET},
      {u"http://127.example.com/", URLZONE_INTERNET},
      {u"http://4294967296/", URLZONE_INTERNET},  // beyond IPv4: a name
      {u"http://[::2]/", URLZONE_INTERNET},
      {u"https://www.example.com/", URLZONE_INTERNET},
      {u"page.html", URLZONE_INTERNET},
      {u"", URLZONE_INTERNET},
  };
  for (const auto& c : cases) EXPECT_EQ(net::UrlZone(c.url), c.zone) << core::Utf16ToUtf8(c.url);
}

TEST_F(UrlZoneTest, SitesJoinTheZoneTheirSettingsGive) {
  com::ComPtr<IInternetSecurityManager> manager;
  ASSERT_EQ(CoInternetCreateSecurityManager(nullptr, manager.put(), 0), S_OK);
  ASSERT_EQ(manager->SetZoneMapping(URLZONE_TRUSTED, u"http://127.0.0.1", SZM_CREATE), S_OK);
  ASSERT_EQ(manager->SetZoneMapping(URLZONE_TRUSTED, u"https://*.example.com", SZM_CREATE), S_OK);
  ASSERT_EQ(manager->SetZoneMapping(URLZONE_INTRANET, u"*://intranet", SZM_CREATE), S_OK);
  ASSERT_EQ(manager->SetZoneMapping(URLZONE_UNTRUSTED, u"http://10.1.2-5.*", SZM_CREATE), S_OK);
  EXPECT_EQ(manager->SetZoneMapping(URLZONE_TRUSTED, u"example.com", SZM_CREATE), E_INVALIDARG);
  EXPECT_EQ(manager->SetZoneMapping(9, u"http://a.b", SZM_CREATE), E_INVALIDARG);
  const struct {
    const char16_t* url;
    DWORD zone;
  } cases[] = {
      {u"http://127.0.0.1:8080/page.html", URLZONE_TRUSTED},
      {u"https://127.0.0.1/page.html", URLZONE_INTRANET},  // another scheme: this machine's default
      {u"http://127.0.0.2/", URLZONE_INTRANET},
      {u"http://2130706433:8080/page.html", URLZONE_TRUSTED},  // 127.0.0.1 still
      {u"http://0x0a010364/", URLZONE_UNTRUSTED},               // 10.1.3.100
      {u"https://www.example.com/a", URLZONE_TRUSTED},
      {u"https://a.b.example.com/a", URLZONE_TRUSTED},
      {u"https://example.com/a", URLZONE_INTERNET},  // "*." names the hosts below it only
      {u"http://www.example.com/a", URLZONE_INTERNET},
      {u"http://INTRANET/x", URLZONE_INTRANET},
      {u"ftp://intranet/x", URLZONE_INTRANET},
      {u"http://10.1.3.200/", URLZONE_UNTRUSTED},
      {u"http://10.1.6.200/", URLZONE_INTERNET},
  };
  for (const auto& c : cases) {
    DWORD zone = URLZONE_INVALID;
    EXPECT_EQ(manager->MapUrlToZone(c.url, &zone, 0), S_OK);
    EXPECT_EQ(zone, c.zone) << core::Utf16ToUtf8(c.url);
  }
  // Each zone lists its sites as they were given.
  const auto sites = [&](DWORD zone) {
    com::ComPtr<IEnumString> list;
    EXPECT_EQ(manager->GetZoneMappings(zone, list.put(), 0), S_OK);
    std::vector<std::string> names;
    LPOLESTR name = nullptr;
    while (list && list->Next(1, &name, nullptr) == S_OK) {
      names.push_back(core::Utf16ToUtf8(name));
      CoTaskMemFree(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(sites(URLZONE_TRUSTED), (std::vector<std::string>{"http://127.0.0.1", "https://*.example.com"}));
  EXPECT_EQ(sites(URLZONE_INTRANET), (std::vector<std::string>{"*://intranet"}));
  EXPECT_EQ(sites(URLZONE_UNTRUSTED), (std::vector<std::string>{"http://10.1.2-5.*"}));
  EXPECT_EQ(sites(URLZONE_INTERNET), (std::vector<std::string>{}));
  // Taken out again; a second removal finds nothing.
  EXPECT_EQ(manager->SetZoneMapping(URLZONE_TRUSTED, u"http://127.0.0.1", SZM_DELETE), S_OK);
  EXPECT_EQ(manager->SetZoneMapping(URLZONE_TRUSTED, u"http://127.0.0.1", SZM_DELETE), S_FALSE);
  EXPECT_EQ(net::UrlZone(u"http://127.0.0.1:8080/page.html"), URLZONE_INTRANET);
  // A setting puts this machine's site in another zone.
  ASSERT_EQ(manager->SetZoneMapping(URLZONE_INTERNET, u"http://127.0.0.1", SZM_CREATE), S_OK);
  EXPECT_EQ(net::UrlZone(u"http://127.0.0.1:8080/page.html"), URLZONE_INTERNET);
}

TEST_F(UrlZoneTest, TheMachinesSettingsCountAfterTheUsers) {
  HKEY key = nullptr;
  const char16_t* path =
      u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\ZoneMap\\Domains\\corp.test";
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD trusted = URLZONE_TRUSTED;
  RegSetValueExW(key, u"*", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&trusted), sizeof trusted);
  RegCloseKey(key);
  EXPECT_EQ(net::UrlZone(u"http://corp.test/"), URLZONE_TRUSTED);
  ASSERT_EQ(net::SetZoneMapping(URLZONE_INTERNET, u"http://corp.test", SZM_CREATE), S_OK);
  EXPECT_EQ(net::UrlZone(u"http://corp.test/"), URLZONE_INTERNET);
  EXPECT_EQ(net::UrlZone(u"https://corp.test/"), URLZONE_TRUSTED);
}

// The zone manager lists the five zones and keeps each zone's attributes;
// a zone that requires verified servers takes only https: sites, and both
// managers are made by CoCreateInstance.
TEST_F(UrlZoneTest, ZoneAttributesAndVerifiedZones) {
  com::testing::StaThread sta;
  com::ComPtr<IInternetZoneManager> zones;
  ASSERT_EQ(CoCreateInstance(CLSID_InternetZoneManager, nullptr, CLSCTX_INPROC_SERVER, IInternetZoneManager::iid,
                             zones.put_void()),
            S_OK);
  com::ComPtr<IInternetSecurityManager> manager;
  ASSERT_EQ(CoCreateInstance(CLSID_InternetSecurityManager, nullptr, CLSCTX_INPROC_SERVER,
                             IInternetSecurityManager::iid, manager.put_void()),
            S_OK);
  DWORD enumerator = 0, count = 0, zone = 99;
  ASSERT_EQ(zones->CreateZoneEnumerator(&enumerator, &count, 0), S_OK);
  EXPECT_EQ(count, 5u);
  ASSERT_EQ(zones->GetZoneAt(enumerator, 2, &zone), S_OK);
  EXPECT_EQ(zone, URLZONE_TRUSTED);
  EXPECT_EQ(zones->GetZoneAt(enumerator, 5, &zone), E_INVALIDARG);
  EXPECT_EQ(zones->DestroyZoneEnumerator(enumerator), S_OK);
  EXPECT_EQ(zones->GetZoneAt(enumerator, 0, &zone), E_INVALIDARG);

  ZONEATTRIBUTES attributes{};
  attributes.cbSize = sizeof attributes;
  ASSERT_EQ(zones->GetZoneAttributes(URLZONE_TRUSTED, &attributes), S_OK);
  EXPECT_EQ(std::u16string(attributes.szDisplayName), u"Trusted sites");
  EXPECT_FALSE(attributes.dwFlags & ZAFLAGS_REQUIRE_VERIFICATION);
  attributes.dwFlags |= ZAFLAGS_REQUIRE_VERIFICATION;
  ASSERT_EQ(zones->SetZoneAttributes(URLZONE_TRUSTED, &attributes), S_OK);
  EXPECT_EQ(net::ZoneFlags(URLZONE_TRUSTED), attributes.dwFlags);

  EXPECT_EQ(manager->SetZoneMapping(URLZONE_TRUSTED, u"http://shop.example.com", SZM_CREATE), E_ACCESSDENIED);
  EXPECT_EQ(manager->SetZoneMapping(URLZONE_TRUSTED, u"HTTPS://shop.example.com", SZM_CREATE), S_OK);
  EXPECT_EQ(manager->SetZoneMapping(URLZONE_INTERNET, u"http://www.example.com", SZM_CREATE), S_OK);
  DWORD mapped = 0;
  ASSERT_EQ(manager->MapUrlToZone(u"https://shop.example.com/app", &mapped, 0), S_OK);
  EXPECT_EQ(mapped, URLZONE_TRUSTED);
  ASSERT_EQ(manager->MapUrlToZone(u"http://shop.example.com/app", &mapped, 0), S_OK);
  EXPECT_EQ(mapped, URLZONE_INTERNET);

  attributes.dwFlags &= ~ZAFLAGS_REQUIRE_VERIFICATION;
  ASSERT_EQ(zones->SetZoneAttributes(URLZONE_TRUSTED, &attributes), S_OK);
  EXPECT_EQ(manager->SetZoneMapping(URLZONE_TRUSTED, u"http://shop.example.com", SZM_CREATE), S_OK);
  ASSERT_EQ(manager->MapUrlToZone(u"http://shop.example.com/app", &mapped, 0), S_OK);
  EXPECT_EQ(mapped, URLZONE_TRUSTED);
}

}  // namespace
