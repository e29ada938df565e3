// CFolioBroker: a small HTTP server inside the browser's process. A page's
// script creates it and calls StartBroker; from then on it listens on the
// loopback address at the process-wide broker port (see broker_address.h):
//
//   GET /?cmd=FOLIO;wnd=77;url=http://srv/app/a.fol   the frame wrapper page
//   GET /?cmd=DEFAULT_SCRIPT                          the data-island script
//   GET /http://srv/app/a.fol                         relayed; a screen document
//                                                     comes back translated,
//                                                     chunked, as text/html
//   GET /img/b.gif  (Referer: a relayed document)     sent on to /http://srv/img/b.gif
//
// Only the page's own requests are answered: StartBroker hands the page's
// browser a random token as a cookie of the broker's address (one scripts
// cannot read), and a request without it, from another program or another
// user of the machine, gets nothing. Requests must also come from this
// computer and name the broker in their Host header, and file: addresses
// are served only below the folder of a file: base given to StartBroker.
//
// A page the broker relays is of the site it came from: its zone and
// origin are that site's (the broker tells the platform what it serves at
// each target, net/local_service.h), so a relay raises no page.
//
// One listener thread reads every request as it comes, without a thread of
// its own, and closes a connection that sends nothing for a second or more
// than the request limit; the page's requests, once read with their token,
// are answered on threads of their own. At most MaxConnections connections
// are open at once; at the limit, the one whose request has been coming
// longest makes room for a new one, so that others' idle connections do
// not keep the page's requests out.
//
// Each broker stops its own listener and takes its cookie back when it is
// destroyed; a connection keeps what it reads from the broker, so it may
// finish its answer after that.
#pragma once

#include <memory>
#include <string>

#include "com/connection_point.h"
#include "com/dispatch.h"
#include "com/errorinfo.h"
#include "com/object.h"
#include "com/registration.h"
#include "core/guid.h"

namespace folio::dochost {

inline constexpr CLSID CLSID_FolioBroker = folio::core::MakeGuid("B1030121-330C-434F-B45C-3125B27BD32C");
inline constexpr IID DIID__IFolioBrokerEvents = folio::core::MakeGuid("59BFEE64-800B-4873-99CE-D83AD345C589");

// The broker's setting: HKEY_CURRENT_USER\Software\Folio\Broker,
// MaxConnections (a DWORD), the connections it keeps open at once.
inline constexpr char16_t kBrokerSettingsKey[] = u"Software\\Folio\\Broker";
inline constexpr char16_t kMaxConnectionsValue[] = u"MaxConnections";
inline constexpr int kDefaultMaxBrokerConnections = 64;
// Each connection holds a descriptor of the process, and a thread while it
// answers.
inline constexpr int kMostBrokerConnections = 1024;

struct IFolioBroker : IDispatch {
  FOLIO_IID("DD115623-E206-447B-B2BB-617E0BF97A5E");
  // Keeps the base address (documents the translation includes are
  // resolved against it; a file: base's folder is what file: requests may
  // read), the owner window of the broker's message boxes and the mapping
  // table's address, then starts listening. S_OK when the broker listens
  // (or did already), S_FALSE when another broker of this process holds
  // the port; a failure, described, when the port cannot be had otherwise
  // (HRESULT_FROM_WIN32(WSAEADDRINUSE): another program holds it), and
  // E_INVALIDARG, described, for a MaxConnections setting it cannot keep. The
  // page's requests to the broker's address go out only while a broker of
  // this process listens there.
  virtual HRESULT StartBroker(BSTR bstrBaseUrl, LONG_PTR hWnd, BSTR bstrTransMapUrl) = 0;

 protected:
  ~IFolioBroker() = default;
};

const com::DispatchTable& FolioBrokerTable();

struct BrokerState;

class CFolioBroker final : public com::Object<com::DispatchImpl<IFolioBroker, FolioBrokerTable>,
                                             com::ConnectionPointContainerImpl, com::SupportErrorInfoImpl<IFolioBroker>> {
 public:
  CFolioBroker();
  ~CFolioBroker() override;
  static com::ClassRegistration Registration();

  HRESULT StartBroker(BSTR bstrBaseUrl, LONG_PTR hWnd, BSTR bstrTransMapUrl) override;

  // The port this broker listens on, 0 when it does not listen.
  int ListeningPort() const;
  // Connections of the process open now, whose requests are coming or
  // being answered (those of brokers gone too).
  static int LiveConnections();

 private:
  std::shared_ptr<BrokerState> m_state;
  std::u16string m_transMapUrl;  // kept for the caller; the broker reads the process's table
  com::ConnectionPoint m_events{this, DIID__IFolioBrokerEvents};
};

}  // namespace folio::dochost
