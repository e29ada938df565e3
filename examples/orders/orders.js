// Money as the grids show it: two decimals, thousands grouped.
function money(value) {
  var text = (Math.round(value * 100) / 100).toFixed(2);
  return text.replace(/\B(?=(\d{3})+(?!\d))/g, ",");
}

// What happened, for the reader: on the page and on the terminal.
var said = 0;
function say(text) {
  var line = document.all.item("said" + ++said);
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
function showOrder(row) {
  currentOrder = dsOrders.NameValue(row, "order_id");
  orderTitle.innerText = "Order " + currentOrder + " - " + dsOrders.NameString(row, "customer") + " - " +
                         dsOrders.NameString(row, "order_date").replace(/^(\d{4})(\d\d)(\d\d)$/, "$1/$2/$3");
  dsLines.DataID = "localdb://dbLines?order_id=" + currentOrder;
  dsLines.Reset();
  if (dsLines.Status != 4) say("lines not loaded: " + dsLines.ErrorMsg + " " + dbLines.ErrorMsg);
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
// The last step calls endSession(), which saves and loads again.
var savedRows = 0;
var sessionBefore = 0, firstQty = 0, deletedNames = [];

function beginSession() {
  sessionBefore = ordersTotal();
  reportLoaded();
  say("order " + currentOrder + " of " + dsOrders.NameString(1, "customer") + ": " + dsLines.CountRow +
      " lines, " + money(linesTotal()) + "; the customer's orders " +
      money(dsOrders.NameValue(subtotalRow(1), "amount")));
  firstQty = dsLines.NameValue(1, "qty");
}

// What the user changed, in the words of the session's report.
function editsMade() {
  var qty = dsLines.NameValue(1, "qty");
  var text = "line 1 quantity " + (qty == firstQty ? qty + " (unchanged)" : firstQty + " -> " + qty);
  for (var r = 1; r <= dsLines.CountRow; ++r)
    if (dsLines.SysStatus(r) == 1)
      text += ", added " + dsLines.NameValue(r, "qty") + " x " + productName(dsLines.NameValue(r, "prod_id"));
  for (var i = 0; i < deletedNames.length; ++i) text += ", deleted the line of " + deletedNames[i];
  return text;
}

function endSession() {
  say("edited: " + editsMade() + "; " + money(linesTotal()));
  savedRows = changedLines();
  trSave.Post();
  if (trSave.Status == 4) {
    loadOrders();
    var after = ordersTotal();
    say("loaded again: order " + currentOrder + ": " + dsLines.CountRow + " lines, " + money(linesTotal()) +
        "; the customer's orders " + money(dsOrders.NameValue(subtotalRow(1), "amount")) + "; " + money(after) +
        " in all (" + (after >= sessionBefore ? "+" : "") + money(after - sessionBefore) + ")");
  }
  window.close();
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
  if (product > 0) dsLines.NameValue(row, "price") = dsProducts.NameValue(product, "price");
}

// The application opens: the products and the order list load, and the
// first order's lines with them. orders.html?session reports what it loaded
// and waits for the session's steps; ?report tells what was loaded and
// closes.
function start() {
  loadProducts();
  loadOrders();
  if (/[?&]session\b/.test(location.search)) {
    beginSession();
  } else if (/[?&]report\b/.test(location.search)) {
    reportLoaded();
    window.close();
  }
}
