// COM objects seen by scripts. An object is a Proxy whose reads, writes and
// calls go through its IDispatch:
// - a read of a member that the type information calls a method, or a
//   property that needs index arguments, gives a function that invokes it
//   (`ds.Reset()`, `ds.NameValue(row, "COL")`); other reads get the property
//   (DISPATCH_PROPERTYGET | DISPATCH_METHOD). Without type information a read
//   first asks for the property and falls back to such a function when the
//   object says it is not one;
// - a write puts the property (DISPATCH_PROPERTYPUT, the value as the named
//   DISPID_PROPERTYPUT argument);
// - calling the object itself invokes its default member (DISPID_VALUE);
// - `"Name" in obj` asks GetIDsOfNames;
// - a name the object does not know is looked up through its default member
//   when that takes an argument (collections: `list[0]`, `all.someId`),
//   else it is an error; `toString` and `valueOf`, unless the object has
//   them, read the default value.
// A failed call throws an error carrying the EXCEPINFO description and the
// HRESULT (`number`). A COM object is one script object however often and
// through whatever interface it is handed over (its identity is its
// IUnknown) for as long as scripts hold it, so that `==` compares the
// objects; `typeof` calls it an object. The COM reference is released
// when the script object is finalized.
#pragma once

#include "core/unknown.h"
#include "duktape.h"

namespace folio::script::detail {

struct ComRef;

// Sets up the Proxy handler.
void InitComObjects(duk_context* ctx);
void PushComObject(duk_context* ctx, IUnknown* object);
// The COM reference behind the value at idx, or null when it is not a COM
// object (or one whose reference is already gone).
ComRef* ComRefOf(duk_context* ctx, duk_idx_t idx);
// As ComRefOf; a script error when there is none.
ComRef& LiveRef(duk_context* ctx, duk_idx_t idx);

}  // namespace folio::script::detail
