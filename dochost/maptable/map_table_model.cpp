#include "dochost/maptable/map_table_model.h"

#include <algorithm>
#include <vector>

#include "core/taskmem.h"
#include "core/wtext.h"

namespace folio::dochost {

namespace {

void FreeCells(RuleListCell* cell) {
  while (cell) {
    RuleListCell* next = cell->next;
    CoTaskMemFree(cell);
    cell = next;
  }
}

}  // namespace

int ReleaseMapTableData(LPCWSTR, void** data, int, DWORD kind) {
  if (!data || !*data) return PT_OK;
  if (kind == MAP_ELEMENT) {
    auto* rule = static_cast<ElementRule*>(*data);
    FreeCells(rule->descs);
    CoTaskMemFree(rule->target);
  } else if (kind == MAP_BLOCK) {
    auto* block = static_cast<BlockRule*>(*data);
    FreeCells(block->descs);
    for (TextItem* item = block->texts; item;) {
      TextItem* next = item->next;
      CoTaskMemFree(item->left);
      CoTaskMemFree(item->right);
      CoTaskMemFree(item);
      item = next;
    }
    CoTaskMemFree(block->space);
    CoTaskMemFree(block->target);
    CoTaskMemFree(block->anchor);
  }
  // The records themselves, and kind-9 texts, are copies the tree frees.
  return PT_OK;
}

ElementRule* ElementOf(const CPTree& tree, PageFolder* node) {
  if (!node) return nullptr;
  DWORD kind = 0;
  void* data = tree.GetFolderData(node, nullptr, &kind);
  return kind == MAP_ELEMENT ? static_cast<ElementRule*>(data) : nullptr;
}

BlockRule* BlockOf(const CPTree& tree, PageFolder* node) {
  if (!node) return nullptr;
  DWORD kind = 0;
  void* data = tree.GetFolderData(node, nullptr, &kind);
  return kind == MAP_BLOCK ? static_cast<BlockRule*>(data) : nullptr;
}

LPCWSTR TableText(const CPTree& tree, LPCWSTR path, LPCWSTR name) {
  PageEntry* entry = nullptr;
  if (tree.FindAt(path, name, &entry) != PT_FOUND || entry->kind != MAP_TEXT) return nullptr;
  return static_cast<LPCWSTR>(entry->data);
}

bool FindElementRule(const CPTree& tree, PageFolder* parent, LPCWSTR elementName, ResolvedRule* resolved) {
  if (!parent || !elementName) return false;
  PageEntry* entry = nullptr;
  if (tree.Find(parent, elementName, &entry) != PT_FOUND || !(entry->kind & PAGE_FOLDER)) return false;
  auto* node = static_cast<PageFolder*>(entry->data);
  ElementRule* rule = ElementOf(tree, node);
  if (!rule) return false;  // a block node or anything else is not an element rule

  ResolvedRule r;
  r.name = node->name;
  r.firstName = rule->name;
  // Jumps and use links are followed until a rule has neither. The first
  // jump keeps the jumping rule's own start block when it has one. The
  // table can only name rules that exist, but a cycle must not hang a page.
  PageFolder* ownStart = nullptr;
  bool jumped = false;
  for (int guard = 0; guard < 64; ++guard) {
    PageFolder* next = nullptr;
    if (rule->jumpRule) {
      if (!jumped) ownStart = rule->start;
      jumped = true;
      next = rule->jumpRule;
    } else if (rule->useRule) {
      next = rule->useRule;
    } else {
      break;
    }
    ElementRule* nextRule = ElementOf(tree, next);
    if (!nextRule) break;
    node = next;
    rule = nextRule;
  }
  r.start = ownStart ? ownStart : rule->start;
  r.jumped = jumped;
  r.node = node;
  r.rule = rule;
  if (resolved) *resolved = r;
  return true;
}

namespace {

std::u16string PathOf(const PageFolder* folder) {
  std::u16string path;
  for (; folder && folder->parent; folder = folder->parent) path = u"/" + std::u16string(folder->name) + path;
  return path.empty() ? u"/" : path;
}

std::u16string Quoted(LPCWSTR text) {
  if (!text) return u"-";
  std::u16string out = u"\"";
  for (const WCHAR* c = text; *c; ++c) {
    if (*c == u'\r') {
      out += u"\\r";
    } else if (*c == u'\n') {
      out += u"\\n";
    } else if (*c < 0x20) {
      out += u"\\x";
      out += static_cast<WCHAR>(u'0' + (*c >> 4));
      out += static_cast<WCHAR>(*c & 15) < 10 ? static_cast<WCHAR>(u'0' + (*c & 15)) : static_cast<WCHAR>(u'A' + (*c & 15) - 10);
    } else {
      out += *c;
    }
  }
  return out + u"\"";
}

std::u16string Char(WCHAR c) {
  if (c == 0) return u"0";
  if (c < 0x20) return u"\\" + folio::core::FormatInt(c);
  return std::u16string(1, c);
}

struct Child {
  std::u16string name;
  PageEntry* entry;
};

std::vector<Child> Children(PageFolder* folder) {
  std::vector<Child> children;
  for (PageBucket* b = folder->firstUsed; b; b = b->nextUsed) {
    std::vector<PageHashNode*> stack;
    if (b->tree->Root()) stack.push_back(b->tree->Root());
    while (!stack.empty()) {
      PageHashNode* n = stack.back();
      stack.pop_back();
      for (PageEntry* e = n->first; e; e = e->next) children.push_back({e->name, e});
      if (n->less) stack.push_back(n->less);
      if (n->greater) stack.push_back(n->greater);
    }
  }
  // Sorted by name, so that a dump reads the same whatever the hashes do.
  std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
    return folio::core::WcsICmpAscii(a.name, b.name) < 0 || (folio::core::WcsICmpAscii(a.name, b.name) == 0 && a.name < b.name);
  });
  return children;
}

void DumpFolder(const CPTree& tree, PageFolder* folder, int depth, std::u16string& out);

void DumpCells(const RuleListCell* cell, std::u16string& out) {
  out += u" descs=[";
  for (bool first = true; cell; cell = cell->next, first = false) {
    if (!first) out += u",";
    out += cell->node ? cell->node->name : u"?";
  }
  out += u"]";
}

void DumpNode(const CPTree& tree, const Child& child, int depth, std::u16string& out) {
  const std::u16string indent(static_cast<size_t>(depth) * 2, u' ');
  PageEntry* e = child.entry;
  out += indent + child.name;
  if (!(e->kind & PAGE_FOLDER)) {
    if (e->kind == MAP_TEXT)
      out += u" = " + Quoted(static_cast<LPCWSTR>(e->data));
    else if (e->kind == MAP_LIST_ENTRY)
      out += u" (list)";
    else
      out += u" (kind " + folio::core::FormatInt(e->kind) + u")";
    out += u"\n";
    return;
  }
  auto* folder = static_cast<PageFolder*>(e->data);
  if (ElementRule* r = ElementOf(tree, folder)) {
    out += u" element";
    if (r->name && *r->name && folio::core::WcsCmp(r->name, folder->name)) out += u" name=" + std::u16string(r->name);
    if (r->target) out += u" target=" + Quoted(r->target);
    if (r->noText) out += u" notext";
    if (r->isLast) out += u" islast";
    if (r->arfLap) out += u" arflap";
    if (r->start) out += u" start=" + std::u16string(r->start->name);
    if (r->end) out += u" end=" + std::u16string(r->end->name);
    if (r->descs) DumpCells(r->descs, out);
    if (r->useRule) out += u" use=" + PathOf(r->useRule);
    if (r->jumpRule) out += u" jmp=" + PathOf(r->jumpRule);
  } else if (BlockRule* b = BlockOf(tree, folder)) {
    out += u" block";
    if (b->type) out += u" type=" + folio::core::FormatInt(b->type);
    if (b->quoteOpen || b->quoteClose) out += u" quotes=" + Char(b->quoteOpen) + Char(b->quoteClose);
    if (b->space) out += u" space=" + Quoted(b->space);
    if (b->target) out += u" target=" + Quoted(b->target);
    if (b->hasAnchor) out += std::u16string(b->anchorBefore ? u" before=" : u" after=") + Quoted(b->anchor);
    if (b->optional) out += u" optional";
    if (b->invertList) out += u" invertlist";
    if (b->hasList) out += u" haslist";
    if (b->descs) DumpCells(b->descs, out);
    for (const TextItem* t = b->texts; t; t = t->next) {
      out += u"\n" + indent + u"  | " + Quoted(t->left);
      if (t->separator) out += u" " + std::u16string(1, t->separator) + u" " + Quoted(t->right);
    }
  } else {
    out += u" folder";
  }
  out += u"\n";
  DumpFolder(tree, folder, depth + 1, out);
}

void DumpFolder(const CPTree& tree, PageFolder* folder, int depth, std::u16string& out) {
  for (const Child& c : Children(folder)) DumpNode(tree, c, depth, out);
}

}  // namespace

std::u16string DumpMapTable(const CPTree& tree) {
  std::u16string out;
  PageFolder* folios = tree.ResolvePath(kFoliosPath, nullptr);
  if (folios) DumpFolder(tree, folios, 0, out);
  return out;
}

}  // namespace folio::dochost
