// The metafile calls: recording DCs, closing them into metafiles, playing,
// and moving metafile bytes in and out.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include "core/codepage.h"
#include "core/wtext.h"
#include "dc.h"
#include "emf_writer.h"
#include "gdi/metafile.h"
#include "metafile_player.h"
#include "wmf_writer.h"

namespace folio::gdi {

DeviceCaps ScreenCaps();

namespace {

bool WriteFile(const std::string& path, const std::vector<BYTE>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The metafile DCs still open, with the files they are to write.
std::map<std::uintptr_t, std::string>& OpenPaths() {
  static auto* paths = new std::map<std::uintptr_t, std::string>();
  return *paths;
}
std::mutex& PathsMutex() {
  static auto* m = new std::mutex();
  return *m;
}

std::string TakePath(HDC dc) {
  std::lock_guard lock(PathsMutex());
  auto it = OpenPaths().find(reinterpret_cast<std::uintptr_t>(dc));
  if (it == OpenPaths().end()) return {};
  std::string path = it->second;
  OpenPaths().erase(it);
  return path;
}

template <class Object>
std::shared_ptr<Object> Close(HDC handle, DcType type) {
  auto dc = GetDc(handle);
  if (!dc || dc->type != type || !dc->meta) return nullptr;
  auto object = std::make_shared<Object>();
  if (type == DcType::EnhMetafile) object->bytes = static_cast<EmfWriter&>(*dc->meta).Finish();
  else object->bytes = static_cast<WmfWriter&>(*dc->meta).Finish();
  std::string path = TakePath(handle);
  DeleteDC(handle);
  if (!path.empty() && !WriteFile(path, object->bytes)) return nullptr;
  return object;
}

HDC OpenMetaDc(std::shared_ptr<DeviceContext> dc, LPCWSTR file) {
  HDC handle = MakeDc(std::move(dc));
  if (file && *file) {
    std::lock_guard lock(PathsMutex());
    OpenPaths()[reinterpret_cast<std::uintptr_t>(handle)] = folio::core::Utf16ToUtf8(file);
  }
  return handle;
}

// A description is two zero-terminated texts followed by a second zero.
std::u16string Description(LPCWSTR d) {
  if (!d) return {};
  std::u16string out(d);
  const WCHAR* second = d + out.size() + 1;
  out += u'\0';
  out += std::u16string(second);
  return out + u'\0';
}

}  // namespace
}  // namespace folio::gdi

using namespace folio::gdi;

HDC CreateEnhMetaFileW(HDC reference, LPCWSTR file, const RECT* frame, LPCWSTR description) {
  DeviceCaps caps = ScreenCaps();
  if (reference) {
    auto ref = GetDc(reference);
    if (!ref) return nullptr;
    caps = ref->caps;
  }
  caps.technology = DT_METAFILE;
  auto dc = std::make_shared<DeviceContext>(DcType::EnhMetafile, caps);
  std::u16string text = Description(description);
  if (!text.empty()) text.pop_back();  // the writer adds the final zero
  dc->meta = std::make_unique<EmfWriter>(caps, frame, text);
  return OpenMetaDc(dc, file);
}

HDC CreateEnhMetaFileA(HDC reference, LPCSTR file, const RECT* frame, LPCSTR description) {
  std::u16string wideFile = file ? folio::core::ToWide(file, CP_ACP) : std::u16string();
  std::u16string wideDescription;
  if (description) {
    std::string first(description), second(description + first.size() + 1);
    wideDescription = folio::core::ToWide(first, CP_ACP) + u'\0' + folio::core::ToWide(second, CP_ACP) + u'\0';
  }
  return CreateEnhMetaFileW(reference, file ? wideFile.c_str() : nullptr, frame,
                            description ? wideDescription.c_str() : nullptr);
}

HENHMETAFILE CloseEnhMetaFile(HDC dc) {
  auto object = Close<EnhMetaFileObject>(dc, DcType::EnhMetafile);
  return object ? Register<HENHMETAFILE>(object) : nullptr;
}

BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect) {
  auto m = Lookup<EnhMetaFileObject>(metafile);
  return m && PlayEmf(dc, m->bytes, rect);
}

UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, LPBYTE data) {
  auto m = Lookup<EnhMetaFileObject>(metafile);
  if (!m) return 0;
  UINT total = static_cast<UINT>(m->bytes.size());
  if (!data) return total;
  if (size < total) return 0;
  std::copy(m->bytes.begin(), m->bytes.end(), data);
  return total;
}

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data) {
  ENHMETAHEADER header;
  if (!ValidEmf(data, size, &header)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  auto object = std::make_shared<EnhMetaFileObject>();
  object->bytes.assign(data, data + header.nBytes);
  return Register<HENHMETAFILE>(object);
}

UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* header) {
  auto m = Lookup<EnhMetaFileObject>(metafile);
  ENHMETAHEADER h;
  if (!m || !ValidEmf(m->bytes.data(), m->bytes.size(), &h)) return 0;
  if (!header) return sizeof h;
  UINT n = std::min<UINT>(size, sizeof h);
  std::memcpy(header, &h, n);
  return n;
}

HENHMETAFILE CopyEnhMetaFileW(HENHMETAFILE metafile, LPCWSTR file) {
  auto m = Lookup<EnhMetaFileObject>(metafile);
  if (!m) return nullptr;
  if (file && *file && !WriteFile(folio::core::Utf16ToUtf8(file), m->bytes)) return nullptr;
  auto copy = std::make_shared<EnhMetaFileObject>();
  copy->bytes = m->bytes;
  return Register<HENHMETAFILE>(copy);
}

BOOL DeleteEnhMetaFile(HENHMETAFILE metafile) {
  if (!Lookup<EnhMetaFileObject>(metafile)) return FALSE;
  return HandleTable::Instance().Remove(reinterpret_cast<std::uintptr_t>(metafile)) != nullptr;
}

HDC CreateMetaFileW(LPCWSTR file) {
  DeviceCaps caps = ScreenCaps();
  caps.technology = DT_METAFILE;
  auto dc = std::make_shared<DeviceContext>(DcType::Metafile, caps);
  dc->meta = std::make_unique<WmfWriter>();
  return OpenMetaDc(dc, file);
}

HDC CreateMetaFileA(LPCSTR file) {
  std::u16string wide = file ? folio::core::ToWide(file, CP_ACP) : std::u16string();
  return CreateMetaFileW(file ? wide.c_str() : nullptr);
}

HMETAFILE CloseMetaFile(HDC dc) {
  auto object = Close<MetaFileObject>(dc, DcType::Metafile);
  return object ? Register<HMETAFILE>(object) : nullptr;
}

BOOL PlayMetaFile(HDC dc, HMETAFILE metafile) {
  auto m = Lookup<MetaFileObject>(metafile);
  return m && PlayWmf(dc, m->bytes);
}

UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, LPVOID data) {
  auto m = Lookup<MetaFileObject>(metafile);
  if (!m) return 0;
  UINT total = static_cast<UINT>(m->bytes.size());
  if (!data) return total;
  UINT n = std::min(size, total);
  std::memcpy(data, m->bytes.data(), n);
  return n;
}

HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data) {
  if (!ValidWmf(data, size)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  auto object = std::make_shared<MetaFileObject>();
  object->bytes.assign(data, data + size);
  return Register<HMETAFILE>(object);
}

BOOL DeleteMetaFile(HMETAFILE metafile) {
  if (!Lookup<MetaFileObject>(metafile)) return FALSE;
  return HandleTable::Instance().Remove(reinterpret_cast<std::uintptr_t>(metafile)) != nullptr;
}
