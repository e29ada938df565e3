// Money as the grids show it: two decimals, thousands grouped.
function money(value) {
  var text = (Math.round(value * 100) / 100).toFixed(2);
  return text.replace(/\B(?=(\d{3})+(?!\d))/g, ",");
}

// What happened, for the reader: on the page and on the terminal. Once the
// page's lines are full the older reports move up, so that the last line
// always tells the latest (a save after a refused one shows as saved).
var said = 0;
function say(text) {
  if (document.all.item("said" + (said + 1))) {
    ++said;
  } else {
    for (var i = 1; i < said; ++i)
      document.all.item("said" + i).innerText = document.all.item("said" + (i + 1)).innerText;
  }
  var line = document.all.item("said" + said);
  if (line) line.innerText = text;
  alert(text);
}

// The order list's total over the orders (subtotal rows do not count).
function ordersTotal() { return dsOrders.NameSum("amount", 0, 0); }

// The customer subtotal row of an order row.
function subtotalRow(row) {
  for (var r = row; r <= dsOrders.CountRow; ++r)
    if (dsOrders.RowLevel(r) > 0) return r;
  return 0;
}

// The products, for the lines' lookup columns and the prices of new lines.
function loadProducts() {
  dsProducts.DataID = "localdb://dbProducts";
  dsProducts.Reset();
}

function loadOrders() {
  dsOrders.DataID = "localdb://dbOrders";
  dsOrders.Reset();
  if (dsOrders.Status != 4) say("orders not loaded: " + dsOrders.ErrorMsg + " " + dbOrders.ErrorMsg);
}

// The lines of the order on a row of the order list.
var currentOrder = 0;
// The order of that number on the order list, shown; its row when there is one.
function showOrderId(id) {
  var row = dsOrders.NameValueRow("order_id", id);
  if (row > 0) dsOrders.RowPosition = row;  // the current row already: nothing happens
  return row;
}

function showOrder(row) {
  currentOrder = dsOrders.NameValue(row, "order_id");
  orderTitle.innerText = "Order " + currentOrder + " - " + dsOrders.NameString(row, "customer") + " - " +
                         dsOrders.NameString(row, "order_date").replace(/^(\d{4})(\d\d)(\d\d)$/, "$1/$2/$3");
  dsLines.DataID = "localdb://dbLines?order_id=" + currentOrder;
  dsLines.Reset();
  if (dsLines.Status != 4) say("lines not loaded: " + dsLines.ErrorMsg + " " + dbLines.ErrorMsg);
  linesLoaded();
}

// Another order chosen on the list while the lines shown have changes not
// saved yet: the user is asked before they are dropped (Cancel stays on the
// order, its changes kept for Save).
function mayLeaveOrder() {
  if (currentOrder == 0 || changedLines() == 0) return true;
  return confirm("The changes to the lines of order " + currentOrder + " are not saved.\n" +
                 "Leave them and show another order?");
}

function linesTotal() {
  var total = 0;
  for (var r = 1; r <= dsLines.CountRow; ++r)
    total += dsLines.NameValue(r, "qty") * dsLines.NameValue(r, "price");
  return total;
}

function changedLines() {
  var text = dsLines.Text.split("\r\n");
  return text.length - 2;  // the header line, and the empty text after the last line's end
}

// What the page loaded.
function reportLoaded() {
  var customers = 0;
  for (var r = 1; r <= dsOrders.CountRow; ++r) if (dsOrders.RowLevel(r) > 0) ++customers;
  say("loaded " + dsOrders.RealCount(0, 0) + " orders of " + customers + " customers, " + money(ordersTotal()) +
      " in all; " + dsProducts.CountRow + " products");
}

function productName(prodId) {
  return dsProducts.NameString(dsProducts.NameValueRow("prod_id", prodId), "name_en");
}

// The scripted session. The page reports what it loaded; the user's steps
// (session.txt, played by `folio run --input`) edit the current order in the
// lines grid: a quantity typed, a line added by Down on the last line with
// its product chosen from the lookup list, a line deleted by the Delete key.
// The last step clicks Save, which saves, loads again and prints.
var savedRows = 0;
// What the edits are told against: the lines as the shown order loaded them,
// and the orders' total as the page opened or last saved them.
var sessionBefore = 0, firstQty = 0, deletedNames = [];

function linesLoaded() {
  firstQty = dsLines.NameValue(1, "qty");
  deletedNames = [];
}

// The session works on the order that ?order=N names (the list's first
// without one), wherever earlier sessions have moved it on the list.
function beginSession() {
  reportLoaded();
  var asked = /[?&]order=(\d+)/.exec(location.search);
  if (asked && showOrderId(Number(asked[1])) < 1) say("order " + asked[1] + " is not on the list");
  var row = dsOrders.RowPosition;
  say("order " + currentOrder + " of " + dsOrders.NameString(row, "customer") + ": " + dsLines.CountRow +
      " lines, " + money(linesTotal()) + "; the customer's orders " +
      money(dsOrders.NameValue(subtotalRow(row), "amount")));
}

// What the user changed, in the words of the session's report.
function editsMade() {
  var qty = dsLines.NameValue(1, "qty");
  var text = "line 1 quantity " + (qty == firstQty ? qty + " (unchanged)" : firstQty + " -> " + qty);
  // The other lines the user changed, from what they held when loaded.
  for (var r = 2; r <= dsLines.CountRow; ++r) {
    if (dsLines.SysStatus(r) != 3) continue;
    var was = dsLines.OrgNameValue(r, "qty"), now = dsLines.NameValue(r, "qty");
    if (was != now) text += ", line " + r + " quantity " + was + " -> " + now;
  }
  for (var r = 1; r <= dsLines.CountRow; ++r)
    if (dsLines.SysStatus(r) == 1)
      text += ", added " + dsLines.NameValue(r, "qty") + " x " + productName(dsLines.NameValue(r, "prod_id"));
  for (var i = 0; i < deletedNames.length; ++i) text += ", deleted the line of " + deletedNames[i];
  return text;
}

// The Save button: the changed lines go to the database; once saved, the
// order list is loaded again and the order printed.
function save() {
  say("edited: " + editsMade() + "; " + money(linesTotal()));
  savedRows = changedLines();
  trSave.Post();
  if (trSave.Status == 4) {
    var order = currentOrder;
    loadOrders();
    showOrderId(order);
    var after = ordersTotal();
    say("loaded again: order " + currentOrder + ": " + dsLines.CountRow + " lines, " + money(linesTotal()) +
        "; the customer's orders " + money(dsOrders.NameValue(subtotalRow(dsOrders.RowPosition), "amount")) + "; " + money(after) +
        " in all (" + (after >= sessionBefore ? "+" : "") + money(after - sessionBefore) + ")");
    printOrder();
    sessionBefore = after;
  }
}

// The printed order: a header with the order's number, customer and date,
// a row per line, the total under the last row and the page number at the
// foot. The script is set anew for each order, with the order's texts and
// total in it (the report sums columns, not formulas over them).
function reportText(text) { return "'" + String(text).replace(/'/g, "\u2019") + "'"; }

function printOrder() {
  var row = dsOrders.NameValueRow("order_id", currentOrder);
  if (row < 1) return;
  var customer = dsOrders.NameString(row, "customer");
  var date = dsOrders.NameString(row, "order_date").replace(/^(\d{4})(\d\d)(\d\d)$/, "$1/$2/$3");
  var cell = " bottom=60 size=10 border=true marginex=2 ";
  repOrder.Format =
      "<B> id=header right=1900 bottom=260" +
      "  <T> left=0 top=0 right=1900 bottom=110 size=18 bold=true align=left id=" + reportText("Order " + currentOrder) + " </T>" +
      "  <T> left=0 top=130 right=1900 bottom=190 size=11 align=left id=" + reportText(customer + ", " + date) + " </T>" +
      "</B>" +
      "<B> id=dheader right=1900 bottom=60" +
      "  <T> left=0 right=900" + cell + "bold=true BackColor=#e8eef8 align=left id=Product </T>" +
      "  <T> left=900 right=1150" + cell + "bold=true BackColor=#e8eef8 align=right id=Qty </T>" +
      "  <T> left=1150 right=1500" + cell + "bold=true BackColor=#e8eef8 align=right id=Price </T>" +
      "  <T> left=1500 right=1900" + cell + "bold=true BackColor=#e8eef8 align=right id=Amount </T>" +
      "</B>" +
      "<B> id=default right=1900 bottom=60" +
      "  <C> left=0 right=900" + cell + "align=left id=product_name </C>" +
      "  <C> left=900 right=1150" + cell + "align=right id=qty </C>" +
      "  <C> left=1150 right=1500" + cell + "align=right dec=2 id=price </C>" +
      "  <C> left=1500 right=1900" + cell + "align=right dec=2 id={qty * price} </C>" +
      "</B>" +
      "<B> id=ldfooter right=1900 bottom=70" +
      "  <T> left=1150 right=1500" + cell + "bold=true align=right id=Total </T>" +
      "  <T> left=1500 right=1900" + cell + "bold=true align=right id=" + reportText(money(linesTotal())) + " </T>" +
      "</B>" +
      "<B> id=footer top=2640 right=1900 bottom=2700" +
      "  <T> left=0 right=1900 bottom=60 size=9 id='page #P of #T' </T>" +
      "</B>";
  // While the job prints the report answers no other request: count first.
  printPages = repOrder.TotalPage;
  repOrder.Print();
}

var printPages = 0;
function orderPrinted() {
  var pages = printPages;
  say("printed order " + currentOrder + ": " + pages + (pages == 1 ? " page" : " pages"));
}

// The lines grid's keys and lists: Down on the last line adds a line, Delete
// deletes the current one, and a product taken from a lookup list brings its
// price.
function newLine() {
  dsLines.AddRow();
  dsLines.NameValue(dsLines.RowPosition, "order_id") = currentOrder;
}

function deleteLine(row) {
  if (row < 1 || row > dsLines.CountRow) return;
  if (dsLines.SysStatus(row) != 1) deletedNames.push(productName(dsLines.NameValue(row, "prod_id")));
  dsLines.DeleteRow(row);
}

function productChosen(row) {
  var product = dsProducts.NameValueRow("prod_id", dsLines.NameValue(row, "prod_id"));
  if (product > 0) {
    dsLines.NameValue(row, "price") = dsProducts.NameValue(product, "price");
    dsLines.NameValue(row, "product_name") = dsProducts.NameValue(product, "name_en");
  }
}

// The application opens: the products and the order list load, and the
// first order's lines with them. orders.html?session reports what it loaded
// and waits for the session's steps; ?report tells what was loaded and
// closes.
function start() {
  loadProducts();
  loadOrders();
  sessionBefore = ordersTotal();
  if (/[?&]session\b/.test(location.search)) {
    beginSession();
  } else if (/[?&]report\b/.test(location.search)) {
    reportLoaded();
    window.close();
  }
}
