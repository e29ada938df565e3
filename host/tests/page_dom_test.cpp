// The page's object model as the pages of the era use it, area by area:
// each small page, run by the real program, prints what its scripts saw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_fixture.h"

namespace folio::host::testing {
namespace {

class PageDomTest : public PageRunTest {
 protected:
  struct Case {
    const char* name;
    std::string body;
    std::string out;
    std::vector<std::pair<std::string, std::string>> more = {};  // other pages served, by path
  };

  void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      for (const auto& [path, text] : c.more) server.Answer(path, Reply::Text(text, "text/html"));
      Finished run = RunPage("dom.html", "<html><head><title>Orders</title></head><body>" + c.body + "</body></html>\n",
                             "text/html", {"--timeout", "60"});
      EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
      EXPECT_EQ(run.out, c.out) << c.name << ": " << run.err;
    }
  }
};

// One object for each element, document and window, however a script of
// either language reaches it: read twice, by id, through `all` or a
// collection, as `this` and event.srcElement in a handler.
TEST_F(PageDomTest, AnObjectOfThePageIsOneObjectToBothLanguages) {
  RunCases({
      {"JavaScript",
       "<form name=\"f1\" id=\"form1\"><input id=\"btnSave\" type=\"button\" value=\"Save\"\n"
       " onclick=\"seen(this, event.srcElement)\"></form><div id=\"d\"></div>\n"
       "<script>\n"
       "function seen(self, source) {\n"
       "  alert('handler ' + (self == btnSave) + ' ' + (source == btnSave) + ' ' + (window.event.srcElement === self));\n"
       "}\n"
       "var d1 = document.getElementById('d');\n"
       "alert([d1 == document.getElementById('d'), d1 === d, d1 == document.all('d'), d1 == document.all.d,\n"
       "       d1 == document.all.item('d'), [1, d].indexOf(d1), document.f1 == document.forms[0],\n"
       "       document.forms(0) === form1, d1.parentNode == document.body].join(' '));\n"
       "alert([window == top, window == self, window === window.window, top == parent, document == window.document,\n"
       "       document.all == document.all, d1.childNodes == d1.childNodes, form1.elements == form1.elements].join(' '));\n"
       "alert([typeof d1, typeof document, typeof window, typeof document.all, typeof d1.style,\n"
       "       typeof document.forms(0)].join(' '));\n"
       "btnSave.click();\n"
       "</script>\n",
       "true true true true true 1 true true true\n"
       "true true true true true true true true\n"
       "object object object object object object\n"
       "handler true true true\n"},
      {"VBScript",
       "<form name=\"f1\"><input id=\"btnSave\" type=\"button\" value=\"Save\"></form><div id=\"d\"></div>\n"
       "<script language=\"VBScript\">\n"
       "Set a = document.getElementById(\"d\")\n"
       "alert (a Is d) & \" \" & (a Is document.all(\"d\")) & \" \" & (document.forms(0) Is document.f1) & \" \" & _\n"
       "  (window Is top) & \" \" & (window Is self) & \" \" & (window.document Is document)\n"
       "</script>\n"
       "<script language=\"VBScript\" for=\"btnSave\" event=\"onclick\">\n"
       "alert \"clicked \" & (window.event.srcElement Is btnSave)\n"
       "</script>\n"
       "<script>btnSave.click();</script>\n",
       "True True True True True True\n"
       "clicked True\n"},
  });
}

// An element's handlers are what the scripts gave it last, however and
// whenever they gave them: its event attribute and on... property changed
// after the page is read, the handlers a later block names by its id (a
// `<script for event>`, a VBScript `Sub id_onclick`, even one the same
// block fires), those of the id an element is made with, given, changed or
// loses, in the page or not yet; one whose place another took hears nothing.
TEST_F(PageDomTest, HandlersReachAnElementWhicheverWayAndWheneverTheyAreGiven) {
  RunCases({
      {"attribute and property changed",
       "<div id=\"a\" onclick=\"alert('attribute 1')\"></div>\n"
       "<script>\n"
       "window.onload = function () {\n"
       "  a.click();\n"
       "  a.setAttribute('onclick', \"alert('attribute 2')\"); a.click();\n"
       "  a.removeAttribute('onclick'); a.click();\n"
       "  a.setAttribute('onClick', \"alert('attribute 3')\"); a.click();\n"
       "  a.onclick = function () { alert('property 1'); }; a.click();\n"
       "  a.onclick = function () { alert('property 2'); }; a.click();\n"
       "  a.setAttribute('onclick', \"alert('attribute 4')\"); a.click();\n"
       "};\n"
       "</script>\n",
       "attribute 1\nattribute 2\nattribute 3\nproperty 1\nproperty 2\nproperty 2\n"},
      {"named by id in later blocks",
       "<div id=\"outer\"><span id=\"b\">b</span></div>\n"
       "<script>b.click(); alert('none');</script>\n"
       "<script for=\"B\" event=\"onclick\">alert('for ' + event.srcElement.id);</script>\n"
       "<script>b.click();</script>\n"
       "<script language=\"VBScript\">\n"
       "Sub b_onclick\n  alert \"sub b\"\nEnd Sub\n"
       "Sub Outer_OnClick\n  alert \"sub outer\"\nEnd Sub\n"
       "</script>\n"
       "<script>b.click();</script>\n"
       "<script for=\"b\" event=\"onclick\">alert('second for');</script>\n"
       "<script language=\"VBScript\">\n"
       "Sub b_onclick\n  alert \"sub b replaced\"\nEnd Sub\n"
       "</script>\n"
       "<script>window.onload = function () { b.click(); };</script>\n",
       "none\n"
       "for b\n"
       "for b\nsub b\nsub outer\n"
       "for b\nsecond for\nsub b replaced\nsub outer\n"},
      {"a VBScript block firing its own Sub",
       "<span id=\"v\"></span>\n"
       "<script language=\"VBScript\">\n"
       "Sub v_onclick\n  alert \"sub v\"\nEnd Sub\n"
       "v.click\n"
       "</script>\n",
       "sub v\n"},
      {"elements added, given an id, taken out",
       "<div id=\"outer\"></div>\n"
       "<script for=\"s\" event=\"onclick\">alert('for s ' + event.srcElement.tagName);</script>\n"
       "<script for=\"t\" event=\"onclick\">alert('for t');</script>\n"
       "<script language=\"VBScript\">\nSub outer_onclick\n  alert \"sub outer\"\nEnd Sub\n</script>\n"
       "<script>\n"
       "window.onload = function () {\n"
       "  var made = document.createElement('span'); made.id = 'S'; made.click();\n"
       "  outer.appendChild(made); made.click();\n"
       "  made.id = 't'; made.click();\n"
       "  made.removeAttribute('id'); made.click();\n"
       "  made.setAttribute('id', 's'); made.click();\n"
       "  outer.innerHTML = '<b id=s>written</b>'; outer.firstChild.click(); made.click();\n"
       "};\n"
       "</script>\n",
       "for s SPAN\n"
       "for s SPAN\nsub outer\n"
       "for t\nsub outer\n"
       "sub outer\n"
       "for s SPAN\nsub outer\n"
       "for s B\nsub outer\n"},
  });
}

// A collection called with an argument is its item, in VBScript as in
// JavaScript; every collection is walked by For Each and has a length.
TEST_F(PageDomTest, CollectionsAreCalledIndexedAndWalked) {
  const std::string page =
      "<form name=\"order\"><input name=\"qty\" value=\"3\"><select name=\"kind\"><option>a</option>"
      "<option>b</option><option value=\"cv\">c</option></select></form>\n"
      "<table id=\"t\"><tr><td>r0c0</td><td>r0c1</td></tr><tr><td>r1c0</td><td>r1c1</td></tr></table>\n";
  RunCases({
      {"VBScript",
       page +
           "<script language=\"VBScript\">\n"
           "alert document.all(\"qty\").value & \" \" & document.forms(0).elements(\"qty\").value & \" \" & _\n"
           "  document.forms(\"order\").kind.options(2).value & \" \" & t.rows(1).cells(0).innerText\n"
           "n = 0\n"
           "For Each e In document.all\n"
           "  n = n + 1\n"
           "Next\n"
           "alert (n = document.all.length) & \" \" & document.forms.length & \" \" & document.order.elements.length\n"
           "s = \"\"\n"
           "For Each o In document.order.kind.options : s = s & o.text : Next\n"
           "For Each r In t.rows\n"
           "  For Each c In r.cells : s = s & \" \" & c.innerText : Next\n"
           "Next\n"
           "For Each f In document.order.elements : s = s & \" \" & f.name : Next\n"
           "alert s\n"
           "</script>\n",
       "3 3 cv r1c0\n"
       "True 1 2\n"
       "abc r0c0 r0c1 r1c0 r1c1 qty kind\n"},
      {"JavaScript",
       page +
           "<script>\n"
           "alert([document.all('qty').value, document.all.qty.value, document.all['qty'].value, document.all[0].tagName,\n"
           "       document.forms(0).name, document.forms[0].elements['qty'].value, document.order.kind.options(1).text,\n"
           "       t.rows(1).cells(1).innerText, t.rows[0].cells[0].innerText, document.all.tags('TD').length].join(' '));\n"
           "alert([typeof document.all.nothing, document.all('nothing') === null, typeof document.order.elements.nope]\n"
           "      .join(' '));\n"
           "</script>\n",
       "3 3 3 HTML order 3 b r1c1 r0c0 4\n"
       "undefined true undefined\n"},
      // A group of radio buttons under one name, called with its place in
      // one call, as VBScript writes it, through the form and through the
      // collections; a collection's elements are its members by name.
      {"VBScript, a group of one name",
       "<form name=\"pay\"><input type=\"radio\" name=\"how\" value=\"cash\">"
       "<input type=\"radio\" name=\"how\" value=\"card\" checked><input name=\"memo\" value=\"m\"></form>\n"
       "<script language=\"VBScript\">\n"
       "alert document.pay.how(1).value & \" \" & document.pay.how(0).checked & \" \" & document.pay.how.length & \" \" & _\n"
       "  document.all.how(1).value & \" \" & document.pay.elements.how(0).value & \" \" & document.all.memo.value & _\n"
       "  \" \" & document.forms(0).elements.memo.name & \" \" & (document.all.how(1) Is document.all(\"how\", 1))\n"
       "document.pay.how(0).checked = True\n"
       "alert \"after: \" & document.pay.how(1).checked\n"
       "</script>\n"
       "<script>alert([document.all.how(0).value, document.all.how[1].value, document.pay.how(1).value,\n"
       "              document.all.memo.value].join(' '));</script>\n",
       "card False 2 card cash m memo True\n"
       "after: False\n"
       "cash card card m\n"},
      // A list filled by writing options at their places, as pages of the
      // era fill a list from data: in place of the one there, at the end,
      // past the end (empty ones between), and null takes one out.
      {"JavaScript, a list filled by place",
       "<select id=\"sel\"><option value=\"1\">one</option><option value=\"2\">two</option></select>\n"
       "<script>\n"
       "var o = sel.options;\n"
       "o[0] = new Option('first', 'f');\n"
       "o[o.length] = new Option('third', '3');\n"
       "o[5] = new Option('sixth', '6');\n"
       "var texts = function () { var s = []; for (var i = 0; i < o.length; ++i) s.push(o[i].text || '-'); return s.join(','); };\n"
       "alert(o.length + ' ' + texts() + ' ' + sel.value);\n"
       "o[1] = null;\n"
       "alert(o.length + ' ' + texts());\n"
       "try { o[0] = 'text'; } catch (e) { alert('a text: ' + e.message); }\n"
       "</script>\n",
       "6 first,two,third,-,-,sixth f\n"
       "5 first,third,-,-,sixth\n"
       "a text: 0: Invalid procedure call or argument (0x80070057)\n"},
      // The same from VBScript: an option set at its place through the
      // list that holds the collection, in one statement.
      {"VBScript, a list filled by place",
       "<select id=\"sel\"><option value=\"1\">one</option><option value=\"2\">two</option></select>\n"
       "<script language=\"VBScript\">\n"
       "Set o = document.createElement(\"OPTION\") : o.text = \"first\" : o.value = \"f\"\n"
       "Set sel.options(0) = o\n"
       "Set n = document.createElement(\"OPTION\") : n.text = \"third\"\n"
       "Set sel.options(sel.options.length) = n\n"
       "alert sel.options.length & \" \" & sel.options(0).text & \" \" & sel.options(2).text & \" \" & sel.value & \" \" & _\n"
       "  (sel.options(0) Is o)\n"
       "Set sel.options(1) = Nothing\n"
       "alert sel.options.length & \" \" & sel.options(1).text\n"
       "</script>\n",
       "3 first third f True\n"
       "2 third\n"},
      // A place past a collection's end is no member of it: indexed it reads
      // as undefined; called, or through item, it answers null.
      {"JavaScript, places past the end",
       page +
           "<script>\n"
           "alert([typeof document.all[99], document.all(99) === null, document.all.item(99) === null,\n"
           "       typeof document.forms[1], document.forms(1) === null, typeof t.rows[2], t.rows.item(2) === null,\n"
           "       typeof t.rows[1].cells[2], typeof document.order.kind.options[3], typeof document.order.elements[2],\n"
           "       typeof document.body.childNodes[99], document.all[0].tagName, t.rows[1].cells[1].innerText].join(' '));\n"
           "</script>\n",
       "undefined true true undefined true undefined true undefined undefined undefined undefined HTML r1c1\n"},
  });
}

// A table's rows lie in the body the browser implies; rows and cells are
// added and taken out by script, each knows its place, and the table is
// laid out again.
TEST_F(PageDomTest, TablesAsScriptsChangeThem) {
  RunCases({
      {"rows and cells",
       "<table id=\"t\" border=\"1\"><tr id=\"r0\"><td>a</td><td>b</td></tr><tr><td colspan=\"2\">c</td></tr></table>\n"
       "<script>\n"
       "alert([t.firstChild.tagName, t.rows.length, t.tBodies.length, t.tBodies[0].rows.length, t.tHead + '', t.tFoot + '',\n"
       "       t.rows(1).cells(0).colSpan, t.rows[1].cells[0].rowSpan, r0.rowIndex, r0.cells[1].cellIndex].join(' '));\n"
       "var high = t.offsetHeight;\n"
       "var r = t.insertRow(1);\n"
       "var x = r.insertCell(); x.innerText = 'x';\n"
       "var y = r.insertCell(0); y.innerText = 'y';\n"
       "alert([r.rowIndex, r.sectionRowIndex, y.cellIndex, x.cellIndex, t.rows.length, t.offsetHeight > high,\n"
       "       t.rows == t.rows].join(' '));\n"
       "var last = t.insertRow(), first = r0;\n"
       "t.deleteRow(0);\n"
       "r.deleteCell(1);\n"
       "alert(last.rowIndex + ' ' + first.parentNode + ' ' + t.innerHTML);\n"
       "try { t.insertRow(9); } catch (e) { alert('insertRow(9): ' + e.message); }\n"
       "try { y.colSpan = 0; } catch (e) { alert('colSpan 0: ' + e.message); }\n"
       "y.rowSpan = 2;\n"
       "alert(y.outerHTML);\n"
       "</script>\n",
       "TBODY 2 1 2 null null 2 1 0 1\n"
       "1 1 0 1 3 true true\n"
       "2 null <tbody><tr><td>y</td></tr><tr><td colspan=\"2\">c</td></tr><tr></tr></tbody>\n"
       "insertRow(9): insertRow: Invalid procedure call or argument (0x80070057)\n"
       "colSpan 0: colSpan: Invalid procedure call or argument (0x80070057)\n"
       "<td rowspan=\"2\">y</td>\n"},
      {"sections",
       "<table id=\"t\"><thead><tr><th>h</th></tr></thead><tr><td>a</td></tr><tfoot><tr><td>f</td></tr></tfoot></table>\n"
       "<script>\n"
       "var head = t.tHead, foot = t.tFoot;\n"
       "alert([head.tagName, foot.tagName, t.rows.length, t.rows[2].innerText, head.rows.length,\n"
       "       foot.rows[0].sectionRowIndex, foot.rows[0].rowIndex, t.tBodies(0).rows(0).innerText].join(' '));\n"
       "t.tBodies[0].insertRow(0).insertCell().innerText = 'b0';\n"
       "var n = document.createElement('table');\n"
       "document.body.appendChild(n);\n"
       "n.insertRow().insertCell().innerText = 'new';\n"
       "alert(t.rows[1].innerText + ' ' + n.outerHTML + ' ' + n.tBodies.length);\n"
       "</script>\n",
       "THEAD TFOOT 3 f 1 0 2 a\n"
       "b0 <table><tbody><tr><td>new</td></tr></tbody></table> 1\n"},
  });
}

// The page as a tree of nodes: texts are nodes (not the blanks between
// tags), walked by parent, children and siblings, made, moved, copied and
// taken out; an element put into the page by script is found by its id.
TEST_F(PageDomTest, TheNodeTreeIsWalkedAndChanged) {
  RunCases({
      {"walk",
       "<div id=\"box\">\n  one<b>two</b>three\n</div>\n"
       "<ul id=\"list\">\n  <li>a</li>\n  <li>b</li>\n</ul>\n"
       "<script>\n"
       "var t = box.firstChild;\n"
       "alert([box.childNodes.length, t.nodeType, t.nodeName, t.nodeValue.replace(/\\s/g, ''), t.nextSibling.nodeName,\n"
       "       t.nextSibling.nextSibling.nodeValue.replace(/\\s/g, ''), box.lastChild.previousSibling.tagName,\n"
       "       t.parentNode == box, box.nodeType, box.nodeName, box.nodeValue + '', document.nodeType,\n"
       "       document.documentElement.parentNode.nodeName].join(' '));\n"
       "alert([list.childNodes.length, list.firstChild.tagName, list.firstChild.nextSibling.innerText,\n"
       "       list.children.length, list.hasChildNodes(), list.firstChild.hasChildNodes(),\n"
       "       list.contains(list.lastChild), list.contains(box), document.body.getElementsByTagName('li').length,\n"
       "       list.all.length, box.sourceIndex < list.sourceIndex].join(' '));\n"
       "</script>\n",
       "3 3 #text one B three B true 1 DIV null 9 #document\n"
       "2 LI b 2 true true true false 2 2 true\n"},
      {"change",
       "<div id=\"box\">one<b>two</b></div>\n"
       "<script>\n"
       "var t = document.createTextNode('new');\n"
       "box.appendChild(t);\n"
       "t.nodeValue = 'changed';\n"
       "box.insertBefore(document.createTextNode('first '), box.firstChild);\n"
       "alert(box.innerHTML + ' ' + box.childNodes.length + ' ' + (box.lastChild == t) + ' ' + t.parentNode.id);\n"
       "var old = box.replaceChild(document.createElement('i'), box.childNodes[2]);\n"
       "alert(old.tagName + ' ' + box.innerHTML + ' ' + old.parentNode);\n"
       "box.removeChild(t);\n"
       "alert(t.data + ' ' + t.parentNode + ' ' + box.innerHTML);\n"
       "var copy = box.cloneNode(true);\n"
       "copy.id = 'again';\n"
       "copy.innerHTML += '<span id=\"deep\">d</span>';\n"
       "document.body.appendChild(copy);\n"
       "alert(again.innerHTML + ' ' + deep.tagName + ' ' + document.all.again.tagName + ' ' + box.cloneNode().outerHTML);\n"
       "var c = document.createElement('<input type=\"checkbox\" name=\"pick\" checked>');\n"
       "document.body.appendChild(c);\n"
       "alert(c.type + ' ' + c.checked + ' ' + document.getElementsByName('pick').length);\n"
       "try { t.appendChild(box); } catch (e) { alert('a text holds no child: ' + e.message); }\n"
       "try { box.appendChild(document.body); } catch (e) { alert('nor an element its parent: ' + e.message); }\n"
       "</script>\n"
       "<script language=\"VBScript\">\n"
       "For Each n In box.childNodes : s = s & n.nodeName & \" \" : Next\n"
       "alert s\n"
       "</script>\n",
       "first one<b>two</b>changed 4 true box\n"
       "B first one<i></i>changed null\n"
       "changed null first one<i></i>\n"
       "first one<i></i><span id=\"deep\">d</span> SPAN DIV <div id=\"box\"></div>\n"
       "checkbox true 1\n"
       "a text holds no child: appendChild: Invalid procedure call or argument (0x80070057)\n"
       "nor an element its parent: appendChild: Invalid procedure call or argument (0x80070057)\n"
       "#text #text I \n"},
      // Comments are nodes of the tree, not elements, and never shown.
      {"comments",
       "<div id=\"box\"><!-- first -->one<!--second--><b>two</b></div><span id=\"s\"><!--x--></span>\n"
       "<script>\n"
       "var c = box.firstChild;\n"
       "alert([box.childNodes.length, c.nodeType, c.nodeName, '[' + c.nodeValue + ']', '[' + c.data + ']',\n"
       "       c.nextSibling.nodeValue, c.nextSibling.nextSibling.nodeType, box.lastChild.previousSibling.nodeName,\n"
       "       c.parentNode == box, box.children.length, box.all.length, document.all(box.sourceIndex + 1).tagName,\n"
       "       box.innerText, box.hasChildNodes(), s.hasChildNodes()].join(' '));\n"
       "alert(box.innerHTML);\n"
       "var wide = s.offsetWidth;\n"
       "s.firstChild.data = '--> a text that would show <!--';\n"
       "box.removeChild(c);\n"
       "s.appendChild(c);\n"
       "alert([s.offsetWidth == wide, s.childNodes.length, box.childNodes.length, box.cloneNode(true).childNodes.length,\n"
       "       c.parentNode.id].join(' '));\n"
       "box.innerHTML = 'a<!-- b -->c';\n"
       "alert(box.childNodes.length + ' ' + box.childNodes[1].nodeValue + ' ' + box.innerText);\n"
       "</script>\n",
       "4 8 #comment [ first ] [ first ] one 8 #comment true 1 1 B onetwo true true\n"
       "<!-- first -->one<!--second--><b>two</b>\n"
       "true 2 3 3 s\n"
       "3  b  ac\n"},
      // An element taken out of the page is no longer found by its id, as
      // a global name or through the document; put back, it is again; a
      // name a script gave a value of its own stays the script's.
      {"taken out",
       "<script>var taken = 'mine';</script>\n"
       "<div id=\"holder\"><span id=\"gone\">x</span><p id=\"taken\">p</p></div><div id=\"wiped\"><b id=\"inner\">i</b></div>\n"
       "<i id=\"dup\">1</i><i id=\"dup\">2</i>\n"
       "<script>\n"
       "var kept = gone;\n"
       "holder.removeChild(kept);\n"
       "holder.removeChild(document.getElementById('taken'));\n"
       "wiped.innerHTML = '';\n"
       "document.body.removeChild(document.all.dup[0]);\n"
       "alert([typeof gone, typeof window.gone, document.getElementById('gone') === null, typeof document.all.gone,\n"
       "       document.all('gone') === null, typeof inner, taken, dup.innerText].join(' '));\n"
       "document.body.appendChild(kept);\n"
       "alert(gone == kept);\n"
       "</script>\n"
       "<script language=\"VBScript\">\n"
       "Set e = gone\n"
       "e.parentNode.removeChild e\n"
       "alert \"[\" & gone & \"]\"\n"
       "</script>\n",
       "undefined undefined true undefined true undefined mine 2\n"
       "true\n"
       "[]\n"},
  });
}

// The text of elements, read and written, and a page written anew once
// it is complete; the page that led here, and the frame a page is shown in.
TEST_F(PageDomTest, TextMarkupAndTheDocumentAsAWhole) {
  RunCases({
      {"text",
       "<div id=\"d\">a<script>var x = 1;</script><style>p {}</style>b <span>c</span></div>\n"
       "<p id=\"p\">para</p><span id=\"s\" title=\"t1\" dir=\"rtl\" accesskey=\"k\" tabindex=\"3\">s</span>\n"
       "<script>\n"
       "alert('[' + d.innerText + '] [' + document.scripts[0].innerText + '] [' + d.outerText + ']');\n"
       "p.outerHTML = '<h3 id=\"h\">head</h3>';\n"
       "alert(h.tagName + ' ' + (document.getElementById('p') == null) + ' ' + h.outerText);\n"
       "h.outerText = 'one\\ntwo';\n"
       "alert(document.getElementById('h') + ' ' + (document.body.innerHTML.indexOf('one<br>two') >= 0));\n"
       "s.insertAdjacentText('afterBegin', '<b>');\n"
       "s.insertAdjacentText('beforeEnd', '!');\n"
       "alert(s.innerHTML);\n"
       "alert([s.title, s.dir, s.accessKey, s.tabIndex, d.tabIndex].join(' '));\n"
       "s.title = 'T2'; s.tabIndex = 5; s.dir = 'ltr'; s.accessKey = 'q';\n"
       "alert(s.outerHTML);\n"
       "try { s.tabIndex = 40000; } catch (e) { alert('tabIndex 40000: ' + e.message); }\n"
       "document.title = 'Renamed';\n"
       "alert(document.title + ' ' + document.getElementsByTagName('title')[0].innerText);\n"
       "</script>\n",
       "[ab c] [] [ab c]\n"
       "H3 true head\n"
       "null true\n"
       "&lt;b&gt;s!\n"
       "t1 rtl k 3 0\n"
       "<span id=\"s\" title=\"T2\" dir=\"ltr\" accesskey=\"q\" tabindex=\"5\">&lt;b&gt;s!</span>\n"
       "tabIndex 40000: tabIndex: Invalid procedure call or argument (0x80070057)\n"
       "Renamed Renamed\n"},
      {"written anew",
       "<div id=\"old\">old</div>\n"
       "<script>\n"
       "window.onload = function () {\n"
       "  document.open();\n"
       "  document.write('<html><body><div id=\"old\">new</div>');\n"
       "  document.writeln('<script>alert(\"written: \" + old.innerText + \" \" + document.title);</scr' + 'ipt>');\n"
       "  document.write('</body></html>');\n"
       "  document.close();\n"
       "  alert('after: ' + document.body.innerText + ' ' + old.innerText);\n"
       "};\n"
       "</script>\n",
       "written: new \n"
       "after: new new\n"},
      {"referrer and frame",
       "<iframe id=\"fr\" src=\"inner.html\"></iframe>\n"
       "<a id=\"go\" href=\"next.html\">next</a>\n"
       "<script>\n"
       "alert('top: [' + document.referrer + '] ' + window.frameElement);\n"
       "window.onload = function () { go.click(); };\n"
       "</script>\n",
       "top: [] null\n"
       "inner: fr IFRAME true\n"
       "next: dom.html\n",
       {{"/inner.html",
         "<html><body><script>\n"
         "alert('inner: ' + window.frameElement.id + ' ' + frameElement.tagName + ' ' +\n"
         "      (document.referrer == parent.location.href));\n"
         "</script></body></html>"},
        {"/next.html",
         "<html><body><script>alert('next: ' + document.referrer.substring(document.referrer.lastIndexOf('/') + 1));"
         "</script></body></html>"}}},
  });
}

// How the page's boxes are sized, as its document type asks, told to
// its scripts.
TEST_F(PageDomTest, TheDocumentSaysItsCompatibilityMode) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "BackCompat"},
      {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">", "BackCompat"},
      {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">",
       "CSS1Compat"},
  };
  for (const auto& [doctype, mode] : cases) {
    Finished run = RunPage("mode.html",
                           doctype + "<html><body><script>alert(document.compatMode);</script>"
                                     "<script language=\"VBScript\">alert document.compatMode</script></body></html>",
                           "text/html", {"--timeout", "60"});
    EXPECT_EQ(run.exitCode, 0) << doctype << ": " << run.err;
    EXPECT_EQ(run.out, mode + "\n" + mode + "\n") << doctype << ": " << run.err;
  }
}

// A member the browser of the era had and this host has not is named on
// standard error, once, and the page goes on.
TEST_F(PageDomTest, AMemberTheHostHasNotIsToldOnce) {
  Finished run = RunPage("missing.html",
                         "<html><body><div id=\"d\">x</div><script>\n"
                         "if (!d.swapNode) alert('no swapNode');\n"
                         "if (!d.swapNode && !document.getElementsByTagName('div')[0].swapNode) alert('still none');\n"
                         "alert(typeof document.selection);\n"
                         "</script></body></html>",
                         "text/html", {"--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "no swapNode\nstill none\nundefined\n");
  const std::string swap = "the page uses DIV.swapNode, which this host does not have";
  const size_t first = run.err.find(swap);
  EXPECT_NE(first, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(swap, first + 1), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("the page uses document.selection, which this host does not have"), std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace folio::host::testing
