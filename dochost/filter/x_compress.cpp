#include "dochost/filter/x_compress.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "core/hresult.h"
#include "core/wtext.h"

namespace folio::dochost {

namespace {

constexpr size_t kFileBlock = 4096;

unsigned ReadLe32(const BYTE* p) {
  return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8 | static_cast<unsigned>(p[2]) << 16 |
         static_cast<unsigned>(p[3]) << 24;
}

}  // namespace

XCompress::~XCompress() {
  if (m_mode == 1) EndCompress();
  if (m_mode == 2) EndUncompress();
  Free();
}

void XCompress::Free() {
  delete m_stream;
  m_stream = nullptr;
  m_block.clear();
  m_block.shrink_to_fit();
  m_gathered.clear();
  m_gathered.shrink_to_fit();
}

void XCompress::ResetBlock() {
  std::memset(m_block.data(), 0, m_block.size());
  m_stream->next_out = reinterpret_cast<Bytef*>(m_block.data());
  m_stream->avail_out = static_cast<uInt>(m_blockSize);
}

void XCompress::Gather(size_t bytes) {
  m_gathered.append(m_block.data(), bytes);
  ResetBlock();
  m_blockState = 2;
}

// What both directions do to begin: a stream of the direction (one kept
// from before is reset) and an empty first block.
int XCompress::Begin(int mode, size_t blockSize) {
  m_mode = mode;
  m_lastResult = 0;
  if (m_stream && mode == 1) {
    deflateReset(m_stream);
  } else if (m_stream) {
    inflateReset(m_stream);
  } else {
    m_stream = new (std::nothrow) z_stream{};
    if (!m_stream) {
      m_lastResult = XCOMPRESS_NO_MEMORY;
      return -1;
    }
    const int r = mode == 1 ? deflateInit2(m_stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY)
                            : inflateInit2(m_stream, -15);
    if (r != Z_OK) {
      m_lastResult = r;
      delete m_stream;
      m_stream = nullptr;
      return -1;
    }
  }
  m_blockSize = blockSize ? blockSize : kFileBlock;
  m_block.assign(m_blockSize + 1, '\0');
  ResetBlock();
  m_totalMark = 0;
  m_blockState = 1;
  m_ended = false;
  m_gathered.clear();
  return 1;
}

void XCompress::StartHandOut() {
  if (m_blockState == 2) {
    m_gathered.clear();
    m_blockState = 1;
  }
}

const BYTE* XCompress::HandOut(long long* length) const {
  if (m_blockState != 2) {
    *length = 0;
    return nullptr;
  }
  *length = static_cast<long long>(m_gathered.size());
  return reinterpret_cast<const BYTE*>(m_gathered.data());
}

// What both directions do with a chunk: the output handed out before is
// let go, the chunk goes through the direction's stream, and the whole
// blocks it filled are handed out.
const BYTE* XCompress::Chunk(int mode, const void* bytes, long long* length) {
  if (m_mode != mode || !m_stream) {
    *length = -1;
    return nullptr;
  }
  StartHandOut();
  m_stream->next_in = static_cast<Bytef*>(const_cast<void*>(bytes));
  m_stream->avail_in = static_cast<uInt>(*length);
  if (!(mode == 1 ? DeflateInput() : InflateInput())) {
    *length = -1;
    return nullptr;
  }
  return HandOut(length);
}

int XCompress::BeginCompress(size_t blockSize) { return Begin(1, blockSize); }

const BYTE* XCompress::CompressChunk(const void* bytes, long long* length) { return Chunk(1, bytes, length); }

// A failure ends the compression.
bool XCompress::DeflateInput() {
  while (m_stream->avail_in > 0) {
    if (m_stream->avail_out == 0) Gather(m_blockSize);
    const int r = deflate(m_stream, Z_SYNC_FLUSH);
    if (r != Z_OK) {
      m_lastResult = r;
      EndCompress();
      return false;
    }
  }
  return true;
}

const BYTE* XCompress::FinishCompress(long long* length, unsigned long long* total) {
  *length = 0;
  if (m_mode != 1 || !m_stream) return nullptr;
  StartHandOut();
  m_stream->next_in = nullptr;
  m_stream->avail_in = 0;
  bool finished = false;
  for (;;) {
    const size_t used = m_blockSize - m_stream->avail_out;
    if (used) Gather(used);
    if (finished) break;
    const int r = deflate(m_stream, Z_FINISH);
    finished = m_stream->avail_out > 0 || r == Z_STREAM_END;
    if (r != Z_OK && r != Z_STREAM_END) {
      m_lastResult = r;
      break;
    }
  }
  if (total) *total = m_stream->total_out;
  return HandOut(length);
}

void XCompress::EndCompress() {
  if (m_stream) deflateEnd(m_stream);
  Free();
  m_mode = 0;
}

int XCompress::BeginUncompress(size_t blockSize) { return Begin(2, blockSize); }

const BYTE* XCompress::UncompressChunk(const void* bytes, long long* length) { return Chunk(2, bytes, length); }

// A failure is kept in the last result; what was inflated before it is
// still handed out.
bool XCompress::InflateInput() {
  // Until the input is used up; a block that filled may have left output
  // inside the inflater, so it is asked once more then.
  bool filled = false;
  while (m_stream->avail_in > 0 || filled) {
    const int r = inflate(m_stream, Z_NO_FLUSH);
    m_lastResult = r == Z_BUF_ERROR ? Z_OK : r;
    filled = false;
    if (r == Z_STREAM_END) {
      m_lastResult = 0;
      m_ended = true;
      if (m_stream->total_out != m_totalMark) {
        Gather(m_stream->total_out - m_totalMark);
        m_totalMark = m_stream->total_out;
      }
      // The count of inflated bytes that may follow the stream.
      if (m_stream->avail_in >= 4 && ReadLe32(m_stream->next_in) != static_cast<unsigned>(m_stream->total_out))
        m_lastResult = XCOMPRESS_SIZE_MISMATCH;
      break;
    }
    if (r != Z_OK) break;
    if (m_stream->avail_out == 0) {
      Gather(m_blockSize);
      m_totalMark = m_stream->total_out;
      filled = true;
    }
  }
  return true;
}

void XCompress::FinishUncompress() {
  if (m_mode != 2 || !m_stream) return;
  m_stream->next_in = nullptr;
  m_stream->avail_in = 0;
  inflate(m_stream, Z_SYNC_FLUSH);
}

void XCompress::EndUncompress() {
  if (m_stream) inflateEnd(m_stream);
  Free();
  m_mode = 0;
}

std::string XCompress::ErrorText(int code) const {
  if (code == XCOMPRESS_LAST_RESULT) code = m_lastResult;
  if (code == XCOMPRESS_SIZE_MISMATCH) return "There is a different size for Source";
  if (code == XCOMPRESS_NO_MEMORY) return "Failed Memory allocation";
  return zError(code);
}

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The one loop of both directions: the source in pieces through the
// stream into the target.
HRESULT Pipe(bool compress, const std::string& source, const std::string& target, std::u16string* error) {
  auto fail = [&](HRESULT hr, const std::string& text) {
    if (error) *error = core::Utf8ToUtf16(text);
    return hr;
  };
  File in(std::fopen(source.c_str(), "rb"));
  if (!in) return fail(STG_E_FILENOTFOUND, "The file cannot be read: " + source);
  File out(std::fopen(target.c_str(), "wb"));
  if (!out) return fail(STG_E_ACCESSDENIED, "The file cannot be written: " + target);
  XCompress stream;
  if ((compress ? stream.BeginCompress(kFileBlock) : stream.BeginUncompress(kFileBlock)) < 0)
    return fail(E_OUTOFMEMORY, stream.ErrorText(XCOMPRESS_LAST_RESULT));
  auto write = [&](const BYTE* bytes, long long length) {
    return length <= 0 || std::fwrite(bytes, 1, static_cast<size_t>(length), out.get()) == static_cast<size_t>(length);
  };
  char piece[kFileBlock];
  bool written = true;
  for (;;) {
    const size_t n = std::fread(piece, 1, sizeof piece, in.get());
    if (n == 0) break;
    long long length = static_cast<long long>(n);
    const BYTE* bytes = compress ? stream.CompressChunk(piece, &length) : stream.UncompressChunk(piece, &length);
    written = written && write(bytes, length);
    if (length < 0) break;
  }
  if (std::ferror(in.get())) return fail(STG_E_READFAULT, "The file cannot be read: " + source);
  if (compress && stream.Mode() == 1) {
    long long length = 0;
    const BYTE* bytes = stream.FinishCompress(&length, nullptr);
    written = written && write(bytes, length);
  } else if (!compress) {
    stream.FinishUncompress();
    if (stream.LastResult() == 0 && !stream.StreamEnded())
      return fail(E_FAIL, "The compressed data ends before its end: " + source);
  }
  if (std::fflush(out.get()) != 0 || !written) return fail(STG_E_WRITEFAULT, "The file cannot be written: " + target);
  if (stream.LastResult() != 0 && stream.LastResult() != Z_STREAM_END)
    return fail(E_FAIL, stream.ErrorText(XCOMPRESS_LAST_RESULT) + ": " + source);
  return S_OK;
}

}  // namespace

HRESULT CompressFile(const std::string& source, const std::string& target, std::u16string* error) {
  return Pipe(true, source, target, error);
}

HRESULT UncompressFile(const std::string& source, const std::string& target, std::u16string* error) {
  return Pipe(false, source, target, error);
}

}  // namespace folio::dochost
