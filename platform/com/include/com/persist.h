// Persistence: an object loads its properties from the PARAM tags of its
// page through a property bag, in the order of its property map, and saves
// the ones it marks; the same map serves IPersistStreamInit.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "com/object.h"
#include "com/stream.h"
#include "core/guid.h"
#include "core/unknown.h"
#include "core/variant.h"

struct IPersist : IUnknown {
  FOLIO_IID("0000010C-0000-0000-C000-000000000046");
  virtual HRESULT GetClassID(CLSID* pClassID) = 0;

 protected:
  ~IPersist() = default;
};

struct IPersistStream : IPersist {
  FOLIO_IID("00000109-0000-0000-C000-000000000046");
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(IStream* pStm) = 0;
  virtual HRESULT Save(IStream* pStm, BOOL fClearDirty) = 0;
  virtual HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) = 0;

 protected:
  ~IPersistStream() = default;
};
FOLIO_INTERFACE_BASE(IPersistStream, IPersist);

struct IPersistStreamInit : IPersist {
  FOLIO_IID("7FD52380-4E07-101B-AE2D-08002B2EC713");
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(IStream* pStm) = 0;
  virtual HRESULT Save(IStream* pStm, BOOL fClearDirty) = 0;
  virtual HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) = 0;
  virtual HRESULT InitNew() = 0;

 protected:
  ~IPersistStreamInit() = default;
};
FOLIO_INTERFACE_BASE(IPersistStreamInit, IPersist);

struct IErrorLog : IUnknown {
  FOLIO_IID("3127CA40-446E-11CE-8135-00AA004BB851");
  virtual HRESULT AddError(LPCOLESTR pszPropName, EXCEPINFO* pExcepInfo) = 0;

 protected:
  ~IErrorLog() = default;
};

struct IPropertyBag : IUnknown {
  FOLIO_IID("55272A00-42CB-11CE-8135-00AA004BB851");
  // pVar->vt says the type wanted (VT_EMPTY: as stored). E_INVALIDARG when
  // the bag has no such property.
  virtual HRESULT Read(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog* pErrorLog) = 0;
  virtual HRESULT Write(LPCOLESTR pszPropName, VARIANT* pVar) = 0;

 protected:
  ~IPropertyBag() = default;
};

struct IPersistPropertyBag : IPersist {
  FOLIO_IID("37D84F60-42CB-11CE-8135-00AA004BB851");
  virtual HRESULT InitNew() = 0;
  virtual HRESULT Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) = 0;
  virtual HRESULT Save(IPropertyBag* pPropBag, BOOL fClearDirty, BOOL fSaveAllProperties) = 0;

 protected:
  ~IPersistPropertyBag() = default;
};
FOLIO_INTERFACE_BASE(IPersistPropertyBag, IPersist);

namespace folio::com {

// One persisted property: its PARAM name and the DISPID of the dispatch
// property that loads (put) and saves (get) it, and the property page that
// edits it (GUID_NULL: none). The extent entries ("_cx", "_cy") belong to
// the control itself; a Page entry only lists a page, it persists nothing.
struct PropertyEntry {
  enum class Kind { Property, ExtentX, ExtentY, Page };
  std::u16string name;
  DISPID dispid = DISPID_UNKNOWN;
  Kind kind = Kind::Property;
  CLSID page = GUID_NULL;

  bool Persists() const { return kind != Kind::Page; }
  friend bool operator==(const PropertyEntry&, const PropertyEntry&) = default;
};

inline PropertyEntry Persisted(std::u16string name, DISPID dispid, const CLSID& page = GUID_NULL) {
  return {std::move(name), dispid, PropertyEntry::Kind::Property, page};
}
inline PropertyEntry PageEntry(const CLSID& page) { return {u"", DISPID_UNKNOWN, PropertyEntry::Kind::Page, page}; }

struct PropertyMap {
  // Load order.
  std::vector<PropertyEntry> entries;
  // Save order, when it differs (DISPIDs of entries); empty: load order.
  std::vector<DISPID> saveOrder;

  const PropertyEntry* Find(DISPID dispid) const;
  // The properties Save writes when each is marked, in the order it writes
  // them.
  std::vector<DISPID> WriteOrder() const;
};

class DispatchTable;

// The extent entries ("_cx", "_cy") a control's map starts with.
inline std::vector<PropertyEntry> ExtentEntries() {
  return {{u"_cx", DISPID_UNKNOWN, PropertyEntry::Kind::ExtentX},
          {u"_cy", DISPID_UNKNOWN, PropertyEntry::Kind::ExtentY}};
}

// The property map a member table declares (.Saved() in com/dispatch.h):
// `first` (the extent entries, pages listed first), the saved properties in
// the table's order, then `last` (for a control that reads its extent
// last); the save order is the written ones' ranks, or, when some are never
// written, the written ones in the table's order (empty when every one is
// written in load order).
PropertyMap SavedProperties(const DispatchTable& members, std::vector<PropertyEntry> first = {},
                            std::vector<PropertyEntry> last = {});

// The properties an object has been told to save: a property is marked the
// first time it is assigned a value that differs from its default.
class SaveFlags {
 public:
  void Mark(DISPID dispid) { m_marked.insert(dispid); }
  bool IsMarked(DISPID dispid) const { return m_marked.count(dispid) > 0; }

 private:
  std::set<DISPID> m_marked;
};

// IPersistPropertyBag and IPersistStreamInit over the object's property map.
// Property bag Load walks the map in order and puts each property found in
// the bag through the object's dispatch (a missing one is skipped, a failing
// put ends the load with its failure); Save writes the marked ones. The
// stream form, of our own, holds the properties of the map with their values
// and loads them in map order.
class PersistImpl : public IPersistPropertyBag, public IPersistStreamInit {
 public:
  using folio_interfaces = Interfaces<IPersistPropertyBag, IPersistStreamInit>;

  HRESULT GetClassID(CLSID* pClassID) override;
  HRESULT InitNew() override;
  HRESULT Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) override;
  HRESULT Save(IPropertyBag* pPropBag, BOOL fClearDirty, BOOL fSaveAllProperties) override;
  HRESULT IsDirty() override { return m_dirty ? S_OK : S_FALSE; }
  HRESULT Load(IStream* pStm) override;
  HRESULT Save(IStream* pStm, BOOL fClearDirty) override;
  HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) override;

  void SetDirty(bool dirty) { m_dirty = dirty; }

 protected:
  ~PersistImpl() = default;

  // What the object says about itself.
  virtual const CLSID& PersistClassId() const = 0;
  virtual const PropertyMap& PersistPropertyMap() const = 0;
  // The dispatch through which properties are put (load) and read (save).
  virtual IDispatch* PersistDispatch() = 0;
  // Whether Save writes the property; by default every one of the map.
  virtual bool PersistIsMarked(DISPID) const { return true; }
  // The extent entries (controls handle them).
  virtual HRESULT PersistLoadExtent(PropertyEntry::Kind, const VARIANT&) { return S_OK; }
  virtual HRESULT PersistSaveExtent(PropertyEntry::Kind, VARIANT*) { return E_NOTIMPL; }
  virtual void PersistInitNew() {}

 private:
  HRESULT Apply(const PropertyEntry& entry, const VARIANT& value);
  HRESULT Fetch(const PropertyEntry& entry, VARIANT* value);
  bool m_dirty = false;
};

}  // namespace folio::com
