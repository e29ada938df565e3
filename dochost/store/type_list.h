// CTypeListRef: a doubly linked list of records of one type, each node
// holding its own copy of the record. Positions are found through an index
// of the nodes (kept whole), so GetAt does not walk the list.
#pragma once

#include <memory>
#include <vector>

namespace folio::dochost {

template <class T>
class CTypeListRef {
 public:
  struct Node {
    Node* prev = nullptr;
    Node* next = nullptr;
    T data;
  };

  // `blockSize` is how many index places are added at a time (10 when 0 or
  // less is given).
  explicit CTypeListRef(int blockSize = 10) : m_blockSize(blockSize > 0 ? blockSize : 10) {}
  ~CTypeListRef() { RemoveAll(); }
  CTypeListRef(const CTypeListRef&) = delete;
  CTypeListRef& operator=(const CTypeListRef&) = delete;

  int Count() const { return m_count; }
  Node* Head() const { return m_head; }
  Node* Tail() const { return m_tail; }

  // A copy of `record` goes at the end (no `where`), or in front of `where`
  // (before 1) or after it.
  Node* Insert(const T& record, Node* where = nullptr, int before = 0) {
    auto node = new Node{nullptr, nullptr, record};
    if (!m_head) {
      m_head = m_tail = node;
    } else if (!where) {
      Link(node, m_tail, nullptr);
    } else if (before == 1) {
      Link(node, where->prev, where);
    } else {
      Link(node, where, where->next);
    }
    ++m_count;
    m_indexValid = false;
    return node;
  }

  Node* GetAt(int index) {
    if (index < 0 || index >= m_count) return nullptr;
    if (!m_indexValid) Reindex();
    return m_index[static_cast<size_t>(index)];
  }
  T* GetDataAt(int index) {
    Node* node = GetAt(index);
    return node ? &node->data : nullptr;
  }
  int RemoveAt(int index) {
    Node* node = GetAt(index);
    return node ? Remove(node) : 0;
  }
  // Removes `node`, or the tail when none is given; 1 (an empty list too).
  int Remove(Node* node) {
    if (!m_head) return 1;
    if (!node) node = m_tail;
    if (node->prev) node->prev->next = node->next;
    else m_head = node->next;
    if (node->next) node->next->prev = node->prev;
    else m_tail = node->prev;
    delete node;
    if (m_count > 0) --m_count;
    m_indexValid = false;
    return 1;
  }
  void RemoveAll() {
    while (m_head) Remove(m_head);
    m_index.clear();
  }
  Node* First(bool* atEnd) const {
    if (atEnd) *atEnd = !m_head || m_head == m_tail;
    return m_head;
  }
  // The node after `node`; `atEnd` tells that `node` was the tail.
  Node* Next(Node* node, bool* atEnd) const {
    if (!node) return nullptr;
    if (atEnd) *atEnd = node == m_tail;
    return node->next;
  }

 private:
  void Link(Node* node, Node* prev, Node* next) {
    node->prev = prev;
    node->next = next;
    if (prev) prev->next = node;
    else m_head = node;
    if (next) next->prev = node;
    else m_tail = node;
  }
  void Reindex() {
    const size_t blocks = (static_cast<size_t>(m_count) + static_cast<size_t>(m_blockSize) - 1) /
                          static_cast<size_t>(m_blockSize);
    m_index.reserve(blocks * static_cast<size_t>(m_blockSize));
    m_index.clear();
    for (Node* n = m_head; n; n = n->next) m_index.push_back(n);
    m_indexValid = true;
  }

  int m_blockSize;
  int m_count = 0;
  Node* m_head = nullptr;
  Node* m_tail = nullptr;
  std::vector<Node*> m_index;
  bool m_indexValid = true;
};

}  // namespace folio::dochost
