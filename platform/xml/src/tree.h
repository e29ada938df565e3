// One libxml2 document and the pieces cut from it. The COM objects of its
// nodes hold the tree alive; a node that leaves the tree (removed, replaced,
// or made and not yet inserted) stays allocated while any COM object still
// reaches into its piece, and is freed when the last one goes.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <unordered_set>

namespace folio::xml {

class Tree;
using TreePtr = std::shared_ptr<Tree>;

class Tree {
 public:
  // Takes the document (its encoding is set to UTF-8: texts are kept in
  // UTF-8 whatever the source said).
  static TreePtr Adopt(xmlDocPtr doc);
  static TreePtr CreateEmpty();
  ~Tree();
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  xmlDocPtr doc() const { return m_doc; }
  xmlNodePtr docNode() const { return reinterpret_cast<xmlNodePtr>(m_doc); }

  // Changes with every edit, so that live lists know to look again.
  unsigned long Generation() const { return m_generation; }
  void Touch() { ++m_generation; }

  // A piece outside the tree (root has no parent): kept while wrapped.
  void AddDetached(xmlNodePtr root);
  // The piece goes back into the tree.
  void RemoveDetached(xmlNodePtr root);
  // Frees the detached piece that holds `node` when no COM object reaches
  // into it. Called when a node's COM object goes, and after a piece leaves
  // the tree.
  void CollectPieceOf(xmlNodePtr node);

 private:
  explicit Tree(xmlDocPtr doc);
  static bool IsWrapped(xmlNodePtr root);
  static void FreePiece(xmlNodePtr root);

  xmlDocPtr m_doc;
  std::unordered_set<xmlNodePtr> m_detached;
  unsigned long m_generation = 0;
};

}  // namespace folio::xml
