// The COM face of pictures: OleLoadPicture from a stream, the HIMETRIC
// size, Render, SaveAsFile, IPictureDisp by DISPID, OleCreatePictureIndirect
// owning its handles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../com/tests/test_support.h"
#include "com/dispatch.h"
#include "com/global_memory.h"
#include "com/registry.h"
#include "com/stream.h"
#include "core/clock.h"
#include "core/wtext.h"
#include "gdi/ole_picture.h"
#include "net/scripted_source.h"
#include "net/url_moniker.h"
#include "test_canvas.h"

using folio::com::ComPtr;
using folio::gdi::CountLiveObjects;
using folio::gdi::testing::TestCanvas;

namespace {

// A 4 x 2 picture: red on the left half, blue on the right.
HBITMAP Halves() {
  TestCanvas c(4, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) c.Set(x, y, x < 2 ? RGB(255, 0, 0) : RGB(0, 0, 255));
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP copy = CreateCompatibleBitmap(c.Dc(), 4, 2);
  HGDIOBJ old = SelectObject(mem, copy);
  BitBlt(mem, 0, 0, 4, 2, c.Dc(), 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  return copy;
}

ComPtr<IPicture> LoadFrom(const std::vector<BYTE>& bytes, HRESULT* hr = nullptr) {
  ComPtr<IStream> stream = folio::com::CreateMemoryStream(bytes.data(), bytes.size());
  ComPtr<IPicture> picture;
  HRESULT result = OleLoadPicture(stream.get(), 0, FALSE, IPicture::iid, picture.put_void());
  if (hr) *hr = result;
  return picture;
}

std::vector<BYTE> StreamBytes(IStream* stream) {
  HGLOBAL global = nullptr;
  EXPECT_EQ(GetHGlobalFromStream(stream, &global), S_OK);
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  auto* data = static_cast<const BYTE*>(GlobalLock(global));
  std::vector<BYTE> bytes(data, data + stat.cbSize.QuadPart);
  GlobalUnlock(global);
  return bytes;
}

// The halves as PNG bytes (empty if they could not be encoded).
std::string HalvesPng() {
  HBITMAP halves = Halves();
  std::vector<BYTE> png;
  const HRESULT hr = folio::gdi::EncodePng(halves, png);
  DeleteObject(halves);
  return SUCCEEDED(hr) ? std::string(png.begin(), png.end()) : std::string();
}

// Writes the picture as C:\pictures\title.png; answers the folder's path.
std::string WriteTitlePicture(const std::string& bytes) {
  const std::string folder = folio::com::FolioHome() + "/drive_c/pictures";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/title.png", std::ios::binary) << bytes;
  return folder;
}

class OlePictures : public ::testing::Test {
 protected:
  folio::com::testing::StaThread m_apartment;
};

TEST_F(OlePictures, EachFormatLoadsFromAStreamWithItsSizeInHimetric) {
  HBITMAP halves = Halves();
  std::vector<BYTE> bmp, png, jpeg, ico;
  ASSERT_EQ(folio::gdi::EncodeBmp(halves, bmp), S_OK);
  ASSERT_EQ(folio::gdi::EncodePng(halves, png), S_OK);
  ASSERT_EQ(folio::gdi::EncodeJpeg(halves, 100, jpeg), S_OK);
  std::vector<BYTE> maskBits(8, 0);
  HBITMAP mask = CreateBitmap(4, 2, 1, 1, maskBits.data());
  ICONINFO info{TRUE, 0, 0, mask, halves};
  HICON icon = CreateIconIndirect(&info);
  ASSERT_EQ(folio::gdi::EncodeIco(icon, ico), S_OK);
  const std::vector<BYTE> gif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0xF0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF,
                                 0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2, 2, 0x44, 0x0A, 0, 0x3B};
  struct Case {
    const char* name;
    const std::vector<BYTE>& bytes;
    SHORT type;
    LONG width, height;  // HIMETRIC at 96 pixels per inch
  } cases[] = {
      {"bmp", bmp, PICTYPE_BITMAP, 106, 53}, {"png", png, PICTYPE_BITMAP, 106, 53},
      {"jpeg", jpeg, PICTYPE_BITMAP, 106, 53}, {"gif", gif, PICTYPE_BITMAP, 53, 26},
      {"ico", ico, PICTYPE_ICON, 106, 53},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HRESULT hr = E_FAIL;
    ComPtr<IPicture> picture = LoadFrom(c.bytes, &hr);
    ASSERT_EQ(hr, S_OK);
    SHORT type = 0;
    LONG width = 0, height = 0;
    picture->get_Type(&type);
    picture->get_Width(&width);
    picture->get_Height(&height);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    // The same through automation.
    ComPtr<IDispatch> disp;
    ASSERT_EQ(picture->QueryInterface(IPictureDisp::iid, disp.put_void()), S_OK);
    folio::core::Variant value;
    folio::com::DispArgs none;
    ASSERT_EQ(folio::com::InvokeByName(disp.get(), u"Width", DISPATCH_PROPERTYGET, none, &value), S_OK);
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, c.width);
  }
  DestroyIcon(icon);
  DeleteObject(mask);
  DeleteObject(halves);
}

TEST_F(OlePictures, BrokenOrNoPictureFailsWithoutAnObject) {
  auto before = CountLiveObjects();
  for (const std::vector<BYTE>& bytes : {std::vector<BYTE>{}, std::vector<BYTE>{'B', 'M', 0, 0, 0},
                                         std::vector<BYTE>{'G', 'I', 'F', '8', '9', 'a', 200, 0}}) {
    HRESULT hr = S_OK;
    ComPtr<IPicture> picture = LoadFrom(bytes, &hr);
    EXPECT_EQ(hr, CTL_E_INVALIDPICTURE);
    EXPECT_FALSE(picture);
  }
  IPicture* none = reinterpret_cast<IPicture*>(1);
  EXPECT_EQ(OleLoadPicture(nullptr, 0, FALSE, IPicture::iid, reinterpret_cast<void**>(&none)), E_INVALIDARG);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(CountLiveObjects(), before);
}

// A picture by its address: a Windows path, a path of this machine, a file:
// URL or a download; what cannot be had fails as the download did.
TEST_F(OlePictures, PathsAndUrlsLoadAsTheStreamWould) {
  const std::string bytes = HalvesPng();
  ASSERT_FALSE(bytes.empty());
  const std::string folder = WriteTitlePicture(bytes);
  std::ofstream(folder + "/note.txt", std::ios::binary) << "no picture";

  auto clock = std::make_shared<folio::core::VirtualClock>();
  auto source = std::make_shared<folio::net::ScriptedSource>(clock);
  folio::net::ScopedSource installed(source);
  source->On(u"http://pictures.test/title.png", folio::net::Script::Ok(bytes, u"image/png"));
  source->On(u"http://pictures.test/gone.png", folio::net::Script().Respond(404, u"text/html").Data("gone").Finish());
  source->On(u"http://pictures.test/page.html", folio::net::Script::Ok("<html></html>", u"text/html"));

  const std::u16string posix = folio::core::Utf8ToUtf16(folder + "/title.png");
  struct Case {
    std::u16string address;
    HRESULT hr;
  } cases[] = {
      {u"C:\\pictures\\title.png", S_OK},
      {u"c:/pictures/title.png", S_OK},
      {posix, S_OK},
      {u"file://" + posix, S_OK},
      {u"http://pictures.test/title.png", S_OK},
      {u"C:\\pictures\\missing.png", INET_E_RESOURCE_NOT_FOUND},
      {u"http://pictures.test/gone.png", INET_E_OBJECT_NOT_FOUND},
      {u"C:\\pictures\\note.txt", CTL_E_INVALIDPICTURE},
      {u"http://pictures.test/page.html", CTL_E_INVALIDPICTURE},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(folio::core::Utf16ToUtf8(c.address));
    ComPtr<IPictureDisp> picture;
    EXPECT_EQ(OleLoadPicturePath(c.address.data(), nullptr, 0, 0, IPictureDisp::iid, picture.put_void()), c.hr);
    EXPECT_EQ(static_cast<bool>(picture), c.hr == S_OK);
    if (!picture) continue;
    ComPtr<IPicture> face;
    ASSERT_EQ(picture->QueryInterface(IPicture::iid, face.put_void()), S_OK);
    OLE_XSIZE_HIMETRIC width = 0;
    face->get_Width(&width);
    EXPECT_EQ(width, 106);  // 4 pixels
  }
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(OleLoadPicturePath(nullptr, nullptr, 0, 0, IPicture::iid, &none), E_INVALIDARG);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(OleLoadPicturePath(std::u16string(u"").data(), nullptr, 0, 0, IPicture::iid, &none), E_INVALIDARG);
  std::u16string address = posix;
  EXPECT_EQ(OleLoadPicturePath(address.data(), nullptr, 0, 0, IPicture::iid, nullptr), E_POINTER);
}

// A caller on a page loads for it: its own origin, files of this machine
// only for a page of this machine, no other site (the internet zone), not
// by a redirection either; the other site is never asked.
TEST_F(OlePictures, APagesSiteLoadsOnlyWhatThePageMayReach) {
  const std::string bytes = HalvesPng();
  ASSERT_FALSE(bytes.empty());
  const std::string folder = WriteTitlePicture(bytes);
  const std::u16string file = u"file://" + folio::core::Utf8ToUtf16(folder + "/title.png");

  auto clock = std::make_shared<folio::core::VirtualClock>();
  auto source = std::make_shared<folio::net::ScriptedSource>(clock);
  folio::net::ScopedSource installed(source);
  source->On(u"http://site.test/app/title.png", folio::net::Script::Ok(bytes, u"image/png"));
  source->On(u"http://site.test/app/moved.png", folio::net::Script().Redirect(u"title.png"));
  source->On(u"http://site.test/app/away.png", folio::net::Script().Redirect(u"http://other.test/title.png"));
  source->On(u"http://other.test/title.png", folio::net::Script::Ok(bytes, u"image/png"));
  source->On(u"http://site.test:8080/title.png", folio::net::Script::Ok(bytes, u"image/png"));

  const std::u16string site = u"http://site.test/app/page.html", local = u"file:///home/a/page.html";
  struct Case {
    const std::u16string* page;
    std::u16string address;
    HRESULT hr;
  } cases[] = {
      {&site, u"http://site.test/app/title.png", S_OK},
      {&site, u"http://site.test/app/moved.png", S_OK},
      {&site, u"http://other.test/title.png", E_ACCESSDENIED},
      {&site, u"http://site.test:8080/title.png", E_ACCESSDENIED},
      {&site, u"http://site.test@other.test/title.png", E_ACCESSDENIED},
      {&site, u"http://site.test/app/away.png", E_ACCESSDENIED},
      {&site, u"C:\\pictures\\title.png", E_ACCESSDENIED},
      {&site, file, E_ACCESSDENIED},
      {&local, u"C:\\pictures\\title.png", S_OK},
      {&local, u"http://other.test/title.png", S_OK},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(folio::core::Utf16ToUtf8(*c.page) + " -> " + folio::core::Utf16ToUtf8(c.address));
    ComPtr<IBindHost> caller = folio::net::CreatePageBindHost(*c.page);
    const size_t asked = source->Requests().size();
    ComPtr<IPictureDisp> picture;
    EXPECT_EQ(OleLoadPicturePath(c.address.data(), caller.get(), 0, 0, IPictureDisp::iid, picture.put_void()), c.hr);
    EXPECT_EQ(static_cast<bool>(picture), c.hr == S_OK);
    if (c.page == &site)
      for (size_t i = asked; i < source->Requests().size(); ++i)
        EXPECT_TRUE(source->Requests()[i].url.starts_with(u"http://site.test/"))
            << folio::core::Utf16ToUtf8(source->Requests()[i].url);
  }
}

TEST_F(OlePictures, RendersUprightAndSavesTheOriginalOrABitmap) {
  HBITMAP halves = Halves();
  std::vector<BYTE> png;
  ASSERT_EQ(folio::gdi::EncodePng(halves, png), S_OK);
  DeleteObject(halves);
  ComPtr<IPicture> picture = LoadFrom(png);
  ASSERT_TRUE(picture);
  LONG width = 0, height = 0;
  picture->get_Width(&width);
  picture->get_Height(&height);
  TestCanvas canvas(8, 4);
  ASSERT_EQ(picture->Render(canvas.Dc(), 0, 0, 8, 4, 0, height, width, -height, nullptr), S_OK);
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(7, 3), RGB(0, 0, 255));

  // The original bytes while the picture keeps its format; a BMP after.
  ComPtr<IStream> original = folio::com::CreateMemoryStream();
  LONG size = 0;
  ASSERT_EQ(picture->SaveAsFile(original.get(), TRUE, &size), S_OK);
  EXPECT_EQ(StreamBytes(original.get()), png);
  EXPECT_EQ(size, static_cast<LONG>(png.size()));
  ASSERT_EQ(picture->put_KeepOriginalFormat(FALSE), S_OK);
  ComPtr<IStream> bitmap = folio::com::CreateMemoryStream();
  ASSERT_EQ(picture->SaveAsFile(bitmap.get(), TRUE, &size), S_OK);
  std::vector<BYTE> bytes = StreamBytes(bitmap.get());
  ASSERT_GT(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  ComPtr<IPicture> again = LoadFrom(bytes);
  ASSERT_TRUE(again);
  again->get_Width(&width);
  EXPECT_EQ(width, 106);
}

TEST_F(OlePictures, IndirectPicturesOwnTheirHandlesWhenAsked) {
  auto before = CountLiveObjects();
  HBITMAP owned = Halves();
  PICTDESC desc{};
  desc.cbSizeofstruct = sizeof desc;
  desc.picType = PICTYPE_BITMAP;
  desc.bmp.hbitmap = owned;
  {
    ComPtr<IPicture> picture;
    ASSERT_EQ(OleCreatePictureIndirect(&desc, IPicture::iid, TRUE, picture.put_void()), S_OK);
    OLE_HANDLE handle = 0;
    picture->get_Handle(&handle);
    EXPECT_EQ(reinterpret_cast<HBITMAP>(static_cast<std::uintptr_t>(handle)), owned);
    DWORD attributes = 99;
    picture->get_Attributes(&attributes);
    EXPECT_EQ(attributes, 0u);
  }
  EXPECT_EQ(GetObjectType(owned), 0u);  // gone with the picture
  EXPECT_EQ(CountLiveObjects(), before);

  HBITMAP kept = Halves();
  desc.bmp.hbitmap = kept;
  {
    ComPtr<IPictureDisp> picture;
    ASSERT_EQ(OleCreatePictureIndirect(&desc, IPictureDisp::iid, FALSE, picture.put_void()), S_OK);
  }
  EXPECT_EQ(GetObjectType(kept), OBJ_BITMAP);
  DeleteObject(kept);

  ComPtr<IPicture> empty;
  ASSERT_EQ(OleCreatePictureIndirect(nullptr, IPicture::iid, FALSE, empty.put_void()), S_OK);
  SHORT type = 0;
  empty->get_Type(&type);
  EXPECT_EQ(type, PICTYPE_UNINITIALIZED);
  desc.picType = PICTYPE_BITMAP;
  desc.bmp.hbitmap = reinterpret_cast<HBITMAP>(0x1234);
  ComPtr<IPicture> bad;
  EXPECT_EQ(OleCreatePictureIndirect(&desc, IPicture::iid, TRUE, bad.put_void()), E_INVALIDARG);
  EXPECT_FALSE(bad);
}

}  // namespace
