// The service desk's script: finding tickets, a ticket's fields (tied to
// the grid's current row by the binder), New, Save and Delete, the menu
// bar, the exports and the printed list.

// Money as the grid shows it: two decimals, thousands grouped.
function money(value) {
  var text = (Math.round(value * 100) / 100).toFixed(2);
  return text.replace(/\B(?=(\d{3})+(?!\d))/g, ",");
}

// What happened, for the reader: on the page and on the terminal. Once the
// page's lines are full the older reports move up, the latest last; a
// report of several lines takes one line of the page.
var said = 0;
function say(text) {
  if (document.all.item("said" + (said + 1))) {
    ++said;
  } else {
    for (var i = 1; i < said; ++i)
      document.all.item("said" + i).innerText = document.all.item("said" + (i + 1)).innerText;
  }
  var line = document.all.item("said" + said);
  if (line) line.innerText = text.replace(/\s*[\r\n]+\s*/g, " ");
  alert(text);
}

// What the page was asked to do: ?session reports what it loaded and waits
// for the user; &out=FOLDER is where the exports go; ?export=KINDS (csv,
// xlsx, ods) exports the tickets there at once and closes.
function asked(name) {
  var found = new RegExp("[?&]" + name + "(=([^&]*))?(&|$)").exec(location.search);
  return found ? decodeURIComponent(found[2] || "") : null;
}

// The grid's columns: set here as the page opens, the amount summed in
// the summary row.
function showColumns() {
  gridTickets.Format =
      "<C> id=ticket_id, value={string(ticket_id)}, name=Ticket, width=56, align=center, edit=none, sumtext=Total </C>" +
      "<C> id=customer, name=Customer, width=150, align=left, edit=none, sumtext=@cnt, sumplustext=\" tickets\" </C>" +
      "<C> id=subject, name=Subject, width=190, align=left, edit=none </C>" +
      "<C> id=due, name=Due, width=76, align=center, edit=none </C>" +
      "<C> id=amount, name=Amount, width=84, dec=2, sumtext=@sum </C>";
}

// The menu's rows: a button per level-1 row, its popup's items below it.
var MENU = [["Ticket", 1, ""], ["New", 2, "new"], ["Save", 2, "save"], ["Delete", 2, "delete"],
            ["Export", 1, ""], ["Excel book (.xlsx)", 2, "xlsx"], ["Calc book (.ods)", 2, "ods"],
            ["Text file (.csv)", 2, "csv"], ["Print", 1, "print"]];
function showMenu() {
  dsMenu.SetDataHeader("caption:str(40),level:int");
  var rows = "";
  for (var i = 0; i < MENU.length; ++i) rows += '"' + MENU[i][0] + '",' + MENU[i][1] + "\r\n";
  dsMenu.ImportData(rows);
  menuBar.Reset();
}

function menuChosen(row) {
  var command = row >= 1 && row <= MENU.length ? MENU[row - 1][2] : "";
  if (command == "new") newTicket();
  else if (command == "save") save();
  else if (command == "delete") deleteTicket();
  else if (command == "print") printTickets();
  else if (command) exportTickets(command);
}

// The tickets whose subject or customer holds the search text (all of them
// for none), loaded again.
var searched = "";
function load() {
  dsTickets.DataID = "localdb://dbTickets?pat=" + encodeURIComponent(searched);
  dsTickets.Reset();
  if (dsTickets.Status != 4) say("tickets not loaded: " + dsTickets.ErrorMsg + " " + dbTickets.ErrorMsg);
}

function gridTotal() { return gridTickets.SummaryString("amount", 0); }

function reportLoaded(what) {
  say(what + " " + dsTickets.RealCount(0, 0) + " tickets, " + gridTotal() + " in all");
}

function search() {
  searched = txtSearch.value;
  load();
  reportLoaded(searched ? "found for \"" + searched + "\":" : "all:");
}

// New: a ticket for the current ticket's customer, first on nothing.
function newTicket() {
  var from = dsTickets.RowPosition;
  var customer = from > 0 ? dsTickets.NameValue(from, "cust_id") : 1;
  var name = from > 0 ? dsTickets.NameString(from, "customer") : "";
  dsTickets.AddRow();
  var row = dsTickets.RowPosition;
  dsTickets.NameValue(row, "cust_id") = customer;
  dsTickets.NameValue(row, "customer") = name;
  dsTickets.NameValue(row, "status") = "open";
  dsTickets.NameValue(row, "urgent") = 0;
  say("new ticket for " + name);
}

function changedRows() { return dsTickets.Text.split("\r\n").length - 2; }

// Save: the changed tickets go to the database, and the tickets are loaded
// again as it holds them.
var savedRows = 0;
function save() {
  savedRows = changedRows();
  trSave.Post();
  if (trSave.Status == 4) {
    load();
    reportLoaded("loaded again:");
  }
}

// Delete asks first (the page's VBScript question), then saves.
function deleteTicket() {
  var row = dsTickets.RowPosition;
  if (row < 1) return;
  var ticket = dsTickets.NameString(row, "ticket_id"), subject = dsTickets.NameString(row, "subject");
  if (!MayDelete(ticket, subject)) {
    say("ticket " + ticket + " kept");
    return;
  }
  dsTickets.DeleteRow(row);
  say("ticket " + ticket + " deleted");
  save();
}

// The exports: an Excel and a Calc book written without a program, and a
// CSV text file, into the folder ?out= names (the work folder without).
var EXPORTS = {xlsx: "tickets.xlsx", ods: "tickets.ods", csv: "tickets.csv"};
function exportPath(kind) {
  var folder = asked("out");
  return (folder ? folder + "/" : "") + EXPORTS[kind];
}

function exportTickets(kind) {
  var path = exportPath(kind);
  if (kind == "csv") {
    gridTickets.OpenSaveAsDlg = false;
    gridTickets.ExportFileEx(path, false, 0, false);
  } else {
    gridTickets.GridToOffice("Tickets", path, 0x0004, 0);  // saved only, not opened
  }
}

function exported(path) { say("exported to " + path); }

// The printed list: the tickets shown, a row each, and their total.
function reportText(text) { return "'" + String(text).replace(/'/g, "\u2019") + "'"; }

var printPages = 0;
function printTickets() {
  var cell = " bottom=60 size=10 border=true marginex=2 ";
  repTickets.Format =
      "<B> id=header right=1900 bottom=200" +
      "  <T> left=0 top=0 right=1900 bottom=110 size=18 bold=true align=left id=" +
      reportText(searched ? "Tickets: " + searched : "Tickets") + " </T>" +
      "</B>" +
      "<B> id=dheader right=1900 bottom=60" +
      "  <T> left=0 right=200" + cell + "bold=true BackColor=#e8eef8 align=center id=Ticket </T>" +
      "  <T> left=200 right=700" + cell + "bold=true BackColor=#e8eef8 align=left id=Customer </T>" +
      "  <T> left=700 right=1500" + cell + "bold=true BackColor=#e8eef8 align=left id=Subject </T>" +
      "  <T> left=1500 right=1900" + cell + "bold=true BackColor=#e8eef8 align=right id=Amount </T>" +
      "</B>" +
      "<B> id=default right=1900 bottom=60" +
      "  <C> left=0 right=200" + cell + "align=center id=ticket_id </C>" +
      "  <C> left=200 right=700" + cell + "align=left id=customer </C>" +
      "  <C> left=700 right=1500" + cell + "align=left id=subject </C>" +
      "  <C> left=1500 right=1900" + cell + "align=right dec=2 id=amount </C>" +
      "</B>" +
      "<B> id=ldfooter right=1900 bottom=70" +
      "  <T> left=700 right=1500" + cell + "bold=true align=right id=Total </T>" +
      "  <T> left=1500 right=1900" + cell + "bold=true align=right id=" + reportText(gridTotal()) + " </T>" +
      "</B>" +
      "<B> id=footer top=2640 right=1900 bottom=2700" +
      "  <T> left=0 right=1900 bottom=60 size=9 id='page #P of #T' </T>" +
      "</B>";
  // While the job prints the report answers no other request: count first.
  printPages = repTickets.TotalPage;
  repTickets.Print();
}

function printed() { say("printed " + dsTickets.RealCount(0, 0) + " tickets: " + printPages + (printPages == 1 ? " page" : " pages")); }

// The desk opens: the menu, the grid's columns and every ticket.
function start() {
  showMenu();
  showColumns();
  load();
  var kinds = asked("export");
  if (kinds != null) {
    var list = kinds.split(",");
    // A file that could not be written is told by the grid's OnError.
    for (var i = 0; i < list.length; ++i) exportTickets(list[i]);
    window.close();
  } else if (asked("session") != null) {
    reportLoaded("loaded");
  }
}
