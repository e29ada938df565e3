// The browser's own style sheet: how the elements of a page look before the
// page's styles apply, as browsers of the time showed them.
#include "layout_container.h"

namespace folio::html {

const char* DefaultStyleSheet() {
  return R"css(
html { display: block; }
head, script, style, title, meta, link, base, param, noscript, template { display: none; }
body { display: block; margin: 8px; }
div, address, center, form, fieldset, dir, menu, dl, dd, dt, blockquote, figure, header, footer, nav, section,
article, aside, main, listing, plaintext, xmp { display: block; }
p { display: block; margin-top: 1em; margin-bottom: 1em; }
center { text-align: center; }
blockquote { margin: 1em 40px; }
dl { margin-top: 1em; margin-bottom: 1em; }
dd { margin-left: 40px; }
address, cite, em, i, var, dfn { font-style: italic; }
b, strong { font-weight: bold; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
big { font-size: larger; }
small { font-size: smaller; }
sub { vertical-align: sub; font-size: smaller; }
sup { vertical-align: super; font-size: smaller; }
code, kbd, samp, tt { font-family: monospace; }
pre, listing, plaintext, xmp { display: block; white-space: pre; font-family: monospace; margin-top: 1em;
  margin-bottom: 1em; }
nobr { white-space: nowrap; }
/* A break ends the line it is on: one after another leave empty lines. */
br { display: inline-block; }
h1 { display: block; font-size: 2em; font-weight: bold; margin-top: 0.67em; margin-bottom: 0.67em; }
h2 { display: block; font-size: 1.5em; font-weight: bold; margin-top: 0.83em; margin-bottom: 0.83em; }
h3 { display: block; font-size: 1.17em; font-weight: bold; margin-top: 1em; margin-bottom: 1em; }
h4 { display: block; font-size: 1em; font-weight: bold; margin-top: 1.33em; margin-bottom: 1.33em; }
h5 { display: block; font-size: 0.83em; font-weight: bold; margin-top: 1.67em; margin-bottom: 1.67em; }
h6 { display: block; font-size: 0.67em; font-weight: bold; margin-top: 2.33em; margin-bottom: 2.33em; }
a[href] { color: #0000ff; text-decoration: underline; cursor: pointer; }
ul, menu, dir { display: block; list-style-type: disc; margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ol { display: block; list-style-type: decimal; margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ul ul, ol ul { list-style-type: circle; margin-top: 0; margin-bottom: 0; }
ul ul ul, ol ol ul, ol ul ul, ul ol ul { list-style-type: square; }
ol ol, ul ol { margin-top: 0; margin-bottom: 0; }
li { display: list-item; }
hr { display: block; height: 0; margin: 0.5em 0; border-style: inset; border-width: 1px; border-color: #808080; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
caption { display: table-caption; text-align: center; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
colgroup { display: table-column-group; }
col { display: table-column; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { font-weight: bold; text-align: center; }
img, object, input, select, textarea, button, iframe { display: inline-block; }
)css";
}

const char* QuirksStyleSheet() {
  // A width or height is the box's with its border and padding (as a
  // table's and a cell's are in either mode); a picture's is its own.
  return "* { box-sizing: border-box; } img { box-sizing: content-box; }";
}

}  // namespace folio::html
