// CTextArray: an array of texts it owns. Slot storage and the texts both come
// from the COM task allocator; an empty text is stored as a null slot.
#pragma once

#include "common/item_array.h"
#include "common/text_functions.h"

namespace folio::common {

template <class C>
class CTextArrayT : public ItemArrayBase<C*, TaskStorage, CTextArrayT<C>> {
 public:
  static void Release(C*& text) {
    CoTaskMemFree(text);
    text = nullptr;
  }

  // Appends a copy of the text (null for an empty one); -1 when out of memory.
  int Add(const C* text) {
    C* copy = Dup(text);
    if (text && text[0] && !copy) return -1;
    int index = this->AddSlot(copy);
    if (index < 0) CoTaskMemFree(copy);
    return index;
  }
  int InsertAt(int index, const C* text) {
    if (index < 0) return -1;
    C* copy = Dup(text);
    int at = this->InsertSlot(index, copy);
    if (at < 0) CoTaskMemFree(copy);
    return at;
  }
  // Frees the old text and stores a copy of the source.
  int SetAtCopy(int index, const C* text) {
    if (!this->InRange(index)) return 0;
    C*& slot = this->Slots()[index];
    CoTaskMemFree(slot);
    slot = Dup(text);
    return 1;
  }
  // Keeps the texts in order: an equal text answers its index without adding.
  int AddSorted(const C* text) {
    int i = 0;
    for (; i < this->GetCount(); ++i) {
      int order = Compare(this->GetAt(i), text);
      if (order == 0) return i;
      if (order > 0) break;
    }
    return InsertAt(i, text);
  }
  // The index of an equal text (code units compared), else appends a copy.
  int FindOrAdd(const C* text) {
    int index = FindText(text);
    return index >= 0 ? index : Add(text);
  }
  int FindText(const C* text) const {
    for (int i = 0; i < this->GetCount(); ++i)
      if (Compare(this->GetAt(i), text) == 0) return i;
    return -1;
  }

 private:
  static C* Dup(const C* text) {
    if constexpr (sizeof(C) == 1)
      return TxtDupA(text);
    else
      return TxtDupW(text);
  }
  static int Compare(const C* a, const C* b) {
    if constexpr (sizeof(C) == 1)
      return TxtCmpA(a, b);
    else
      return TxtCmpW(a, b);
  }
};

using CTextArray = CTextArrayT<WCHAR>;
using CTextArrayA = CTextArrayT<char>;

}  // namespace folio::common
