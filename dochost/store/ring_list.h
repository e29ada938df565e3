// CDLinkedRingList: a circular doubly linked list of records of one type;
// the last node's next is the head.
#pragma once

namespace folio::dochost {

template <class T>
class CDLinkedRingList {
 public:
  struct Node {
    Node* prev = nullptr;
    Node* next = nullptr;
    T data;
  };

  CDLinkedRingList() = default;
  ~CDLinkedRingList() { RemoveAll(); }
  CDLinkedRingList(const CDLinkedRingList&) = delete;
  CDLinkedRingList& operator=(const CDLinkedRingList&) = delete;

  int Count() const { return m_count; }
  Node* Head() const { return m_head; }

  // A copy of `record` after the last node (no `where`), in front of
  // `where` (before 1; the new head when `where` is the head) or after it.
  Node* Insert(const T& record, Node* where = nullptr, int before = 0) {
    auto node = new Node{nullptr, nullptr, record};
    if (!m_head) {
      node->prev = node->next = node;
      m_head = node;
    } else if (!where) {
      LinkBefore(node, m_head);
    } else if (before == 1) {
      LinkBefore(node, where);
      if (where == m_head) m_head = node;
    } else {
      LinkBefore(node, where->next);
    }
    ++m_count;
    return node;
  }
  // Before (or after) the node at `index`; an index of Count() appends.
  Node* InsertAt(int index, const T& record, int before) { return Insert(record, GetAt(index), before); }

  Node* GetAt(int index) const {
    if (index < 0 || index >= m_count) return nullptr;
    Node* node = m_head;
    for (int i = 0; i < index; ++i) node = node->next;
    return node;
  }
  // Removes `node`, or the last node when none is given: 1, 0 when empty.
  int Remove(Node* node) {
    if (!m_head) return 0;
    if (!node) node = m_head->prev;
    if (node->next == node) {
      m_head = nullptr;
    } else {
      node->prev->next = node->next;
      node->next->prev = node->prev;
      if (node == m_head) m_head = node->next;
    }
    delete node;
    --m_count;
    return 1;
  }
  void RemoveAll() {
    while (m_head) Remove(m_head);
  }
  // The node after `node`; `atEnd` tells that it is the head again.
  Node* Next(Node* node, bool* atEnd) const {
    if (!node) return nullptr;
    if (atEnd) *atEnd = node->next == m_head;
    return node->next;
  }

 private:
  static void LinkBefore(Node* node, Node* next) {
    node->next = next;
    node->prev = next->prev;
    next->prev->next = node;
    next->prev = node;
  }

  int m_count = 0;
  Node* m_head = nullptr;
};

}  // namespace folio::dochost
