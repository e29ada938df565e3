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

// A new line of the current order: the product's price goes with it.
function addLine(prodId, qty) {
  dsLines.AddRow();
  var row = dsLines.RowPosition;
  dsLines.NameValue(row, "order_id") = currentOrder;
  dsLines.NameValue(row, "prod_id") = prodId;
  dsLines.NameValue(row, "qty") = qty;
  dsLines.NameValue(row, "price") = dsProducts.NameValue(dsProducts.NameValueRow("prod_id", prodId), "price");
  return row;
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

// The scripted session: load, edit one order, save, load again.
var savedRows = 0;

function playSession() {
  var before = ordersTotal();
  reportLoaded();
  var customer = dsOrders.NameString(1, "customer");
  var subtotalBefore = dsOrders.NameValue(subtotalRow(1), "amount");
  say("order " + currentOrder + " of " + customer + ": " + dsLines.CountRow + " lines, " +
      money(linesTotal()) + "; the customer's orders " + money(subtotalBefore));

  // Change a quantity, add a line, delete one.
  var oldQty = dsLines.NameValue(1, "qty");
  dsLines.NameValue(1, "qty") = oldQty + 2;
  addLine(11, 3);
  var deleted = productName(dsLines.NameValue(2, "prod_id"));
  dsLines.DeleteRow(2);
  say("edited: line 1 quantity " + oldQty + " -> " + (oldQty + 2) + ", added 3 x " + productName(11) +
      ", deleted the line of " + deleted + "; " + money(linesTotal()));

  savedRows = changedLines();
  trSave.Post();
  if (trSave.Status != 4) return;

  loadOrders();
  var after = ordersTotal();
  say("loaded again: order " + currentOrder + ": " + dsLines.CountRow + " lines, " + money(linesTotal()) +
      "; the customer's orders " + money(dsOrders.NameValue(subtotalRow(1), "amount")) + "; " + money(after) +
      " in all (" + (after >= before ? "+" : "") + money(after - before) + ")");
}

// The application opens: the products and the order list load, and the
// first order's lines with them. orders.html?session plays the scripted
// session and closes; ?report tells what was loaded and closes.
function start() {
  loadProducts();
  loadOrders();
  if (/[?&]session\b/.test(location.search)) {
    playSession();
    window.close();
  } else if (/[?&]report\b/.test(location.search)) {
    reportLoaded();
    window.close();
  }
}
