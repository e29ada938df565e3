// The server error records of an answer (the rows of its result packet) as
// the controls' SrvErrCode, SrvErrMsg and SrvErrCount give them: records of a
// type, matched exactly (case counts) on the narrow texts, indexed from 0.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/server_error.h"
#include "core/hresult.h"
#include "core/types.h"
#include "core/variant.h"

namespace folio::common {

using ServerErrors = std::vector<CServerError>;

// The narrow form of a type the records are matched with: the text in the
// code page (SrvErrCode and SrvErrMsg use the system ANSI code page,
// SrvErrCount the control's), at most 255 bytes.
std::string ServerErrorType(std::u16string_view type, UINT codePage);

long CountServerErrors(const ServerErrors& errors, std::string_view type);

// The index-th record of the type, or null.
const CServerError* FindServerError(const ServerErrors& errors, std::string_view type, long index);

// SrvErrCode: the record's code, VT_I4 when the text is a number (digits,
// blanks, "+", "-", "."; read as a decimal integer), else VT_BSTR converted
// from the code page. An index out of range leaves *value as it was.
// E_POINTER for a null out; else S_OK. *value must hold a valid VARIANT.
HRESULT ServerErrorCode(const ServerErrors& errors, std::string_view type, long index, UINT codePage,
                        VARIANT* value);

// SrvErrMsg: the record's message as a new BSTR converted from the code
// page. An index out of range leaves *message as it was.
HRESULT ServerErrorMessage(const ServerErrors& errors, std::string_view type, long index, UINT codePage,
                           BSTR* message);

// The controls' SrvErrCode, SrvErrMsg and SrvErrCount over their records,
// the type as a script gives it: matched in the system ANSI code page for
// the code and the message, in the page's for the count, which first
// refuses a type over 256 characters with the size-over box (and answers
// S_OK with the count untouched).
HRESULT SrvErrCode(const ServerErrors& errors, BSTR type, LONG index, UINT codePage, VARIANT* value);
HRESULT SrvErrMsg(const ServerErrors& errors, BSTR type, LONG index, UINT codePage, BSTR* message);
HRESULT SrvErrCount(const ServerErrors& errors, BSTR type, UINT codePage, LONG* count);

}  // namespace folio::common
