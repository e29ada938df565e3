// The order header page (header.fol): the order's customer, date, note and
// rush flag in form fields the binder ties to the order's row in dsHeader;
// Save posts the row through trHeader.

// What happened, for the reader: on the page and on the terminal.
var said = 0;
function say(text) {
  var line = document.all.item("said" + ++said);
  if (line) line.innerText = text;
  alert(text);
}

var order = 1001;

function customerName(id) {
  var row = dsCustomers.NameValueRow("cust_id", id);
  return row > 0 ? dsCustomers.NameString(row, "name") : "customer " + id;
}

// The header as the database holds it.
function headerText() {
  var date = dsHeader.NameString(1, "order_date").replace(/^(\d{4})-?(\d\d)-?(\d\d)$/, "$1/$2/$3");
  var note = dsHeader.NameString(1, "note");
  return "order " + order + " of " + customerName(dsHeader.NameValue(1, "cust_id")) + ", " + date +
         (dsHeader.NameValue(1, "rush") == 1 ? ", rush" : "") + (note != "" ? ", note: " + note : "");
}

function loadHeader() {
  dsHeader.DataID = "localdb://dbHeader?order_id=" + order;
  dsHeader.Reset();
  if (dsHeader.Status != 4) say("header not loaded: " + dsHeader.ErrorMsg + " " + dbHeader.ErrorMsg);
}

// The customers fill the list (their ids are the options' values); then the
// order's row is loaded (the binder, last on the page, shows it).
function startHeader() {
  var asked = /[?&]order=(\d+)/.exec(location.search);
  if (asked) order = asked[1];
  title.innerText = "Order " + order;
  dsCustomers.DataID = "localdb://dbCustomers";
  dsCustomers.Reset();
  for (var r = 1; r <= dsCustomers.CountRow; ++r)
    lstCustomer.options.add(new Option(dsCustomers.NameString(r, "name"), dsCustomers.NameString(r, "cust_id")));
  loadHeader();
  say("header: " + headerText());
}

function saveHeader() {
  trHeader.Post();
}

function headerSaved() {
  loadHeader();
  say("saved: " + headerText());
}
