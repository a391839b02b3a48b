#include "mockups/png_writer.h"

#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include <zlib.h>

using vips::VImage;

namespace mockup_editor {

namespace {

// Rows fetched from the pipeline at a time, in bytes of pixels: a bounded buffer however big the image.
constexpr qint64 STRIP_BYTES = 4 * 1024 * 1024;
// Below this a piece is not worth a thread of its own (and would lose too much of zlib's window).
constexpr qint64 MIN_PIECE_BYTES = 256 * 1024;
constexpr unsigned MAX_THREADS = 8;

void put(QIODevice& device, const char* data, qint64 size)
{
    if (device.write(data, size) != size) {
        throw std::runtime_error(device.errorString().toStdString());
    }
}

void put_chunk(QIODevice& device, const char* type, const unsigned char* data, size_t size)
{
    char length[4];
    qToBigEndian<quint32>(quint32(size), length);
    put(device, length, 4);
    put(device, type, 4);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
    if (size > 0) {
        put(device, reinterpret_cast<const char*>(data), qint64(size));
        crc = crc32(crc, data, uInt(size));
    }
    char sum[4];
    qToBigEndian<quint32>(quint32(crc), sum);
    put(device, sum, 4);
}

// The ICC profile the pixels came with, so colours look as in the source.
void put_colour_profile(const VImage& image, QIODevice& device)
{
    if (image.get_typeof(VIPS_META_ICC_NAME) == 0) {
        return;
    }
    size_t length = 0;
    const void* profile = image.get_blob(VIPS_META_ICC_NAME, &length);
    uLongf packed_length = compressBound(uLong(length));
    // Name, its terminating zero, compression method 0 (deflate), the zlib-compressed profile.
    std::vector<unsigned char> body = {'i', 'c', 'c', 0, 0};
    body.resize(body.size() + packed_length);
    if (compress2(body.data() + 5, &packed_length, static_cast<const Bytef*>(profile), uLong(length), 6) !=
        Z_OK) {
        return;
    }
    body.resize(5 + packed_length);
    put_chunk(device, "iCCP", body.data(), body.size());
}

int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) {
        return a;
    }
    return pb <= pc ? b : c;
}

// Appends the filter byte and the filtered row, choosing the filter whose output has the smallest
// sum of absolute values taken as signed bytes (libpng's heuristic).
void filter_row(const unsigned char* row, const unsigned char* above, size_t length, int bpp,
                std::vector<unsigned char>& out, std::vector<unsigned char> (&trial)[5])
{
    for (auto& t : trial) {
        t.resize(length);
    }
    for (size_t i = 0; i < length; ++i) {
        const int x = row[i];
        const int a = i >= size_t(bpp) ? row[i - bpp] : 0;
        const int b = above ? above[i] : 0;
        const int c = above && i >= size_t(bpp) ? above[i - bpp] : 0;
        trial[0][i] = static_cast<unsigned char>(x);
        trial[1][i] = static_cast<unsigned char>(x - a);
        trial[2][i] = static_cast<unsigned char>(x - b);
        trial[3][i] = static_cast<unsigned char>(x - ((a + b) >> 1));
        trial[4][i] = static_cast<unsigned char>(x - paeth(a, b, c));
    }
    int best = 0;
    quint64 best_sum = ~quint64(0);
    for (int f = 0; f < 5; ++f) {
        quint64 sum = 0;
        for (const unsigned char v : trial[f]) {
            sum += v < 128 ? v : 256 - v;
        }
        if (sum < best_sum) {
            best_sum = sum;
            best = f;
        }
    }
    out.push_back(static_cast<unsigned char>(best));
    out.insert(out.end(), trial[best].begin(), trial[best].end());
}

struct Piece
{
    const unsigned char* rows = nullptr;  // first row of the piece
    const unsigned char* above = nullptr; // the row before it, or none at the top of the image
    int row_count = 0;
    bool last = false; // ends the stream
    std::vector<unsigned char> compressed;
    uLong adler = 1;
    size_t raw_length = 0;
    bool failed = false;
};

void deflate_piece(Piece& piece, size_t row_bytes, int bpp, int level)
{
    std::vector<unsigned char> raw;
    raw.reserve(size_t(piece.row_count) * (row_bytes + 1));
    std::vector<unsigned char> trial[5];
    const unsigned char* above = piece.above;
    for (int r = 0; r < piece.row_count; ++r) {
        const unsigned char* row = piece.rows + size_t(r) * row_bytes;
        filter_row(row, above, row_bytes, bpp, raw, trial);
        above = row;
    }
    piece.raw_length = raw.size();
    piece.adler = adler32(adler32(0L, Z_NULL, 0), raw.data(), uInt(raw.size()));
    z_stream stream{};
    // Raw deflate: the zlib header and checksum are written once for the whole stream.
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        piece.failed = true;
        return;
    }
    piece.compressed.resize(deflateBound(&stream, uLong(raw.size())) + 16);
    stream.next_in = raw.data();
    stream.avail_in = uInt(raw.size());
    stream.next_out = piece.compressed.data();
    stream.avail_out = uInt(piece.compressed.size());
    const int result = deflate(&stream, piece.last ? Z_FINISH : Z_SYNC_FLUSH);
    piece.failed = piece.last ? result != Z_STREAM_END : (result != Z_OK || stream.avail_in != 0);
    piece.compressed.resize(piece.compressed.size() - stream.avail_out);
    deflateEnd(&stream);
}

// Runs on a thread of its own, where an exception would end the program: running out of memory
// fails the piece instead.
void compress_piece(Piece& piece, size_t row_bytes, int bpp, int level) noexcept
{
    try {
        deflate_piece(piece, row_bytes, bpp, level);
    } catch (const std::bad_alloc&) {
        piece.failed = true;
    }
}

// Rows arrive from libvips in order; full strips are filtered and compressed while the pipeline
// computes the next ones.
class StripEncoder
{
public:
    StripEncoder(QIODevice& device, int width, int bpp, int level)
        : m_device(device), m_row_bytes(size_t(width) * size_t(bpp)), m_bpp(bpp), m_level(level),
          m_strip_rows(int(std::max<qint64>(1, STRIP_BYTES / qint64(m_row_bytes))))
    {
        m_strip.reserve(size_t(m_strip_rows) * m_row_bytes);
    }

    // Called by libvips for each band of rows, top to bottom.
    static int take_rows(VipsRegion* region, VipsRect* area, void* self)
    {
        auto* encoder = static_cast<StripEncoder*>(self);
        try {
            for (int y = area->top; y < area->top + area->height; ++y) {
                const auto* row =
                    reinterpret_cast<const unsigned char*>(VIPS_REGION_ADDR(region, area->left, y));
                encoder->m_strip.insert(encoder->m_strip.end(), row, row + encoder->m_row_bytes);
                if (encoder->rows() == encoder->m_strip_rows) {
                    encoder->flush(false);
                }
            }
            return 0;
        } catch (const std::exception& failure) {
            encoder->m_failure = failure.what();
            return -1;
        }
    }

    // Compresses the rows held; `last` ends the stream (with no rows it only closes it).
    void flush(bool last)
    {
        const int rows = this->rows();
        const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, MAX_THREADS);
        const int pieces = int(std::clamp<qint64>(qint64(rows) * qint64(m_row_bytes) / MIN_PIECE_BYTES, 1,
                                                  std::max<qint64>(1, std::min<qint64>(threads, rows))));
        std::vector<Piece> work(static_cast<size_t>(pieces));
        int first = 0;
        for (int p = 0; p < pieces; ++p) {
            Piece& piece = work[size_t(p)];
            const int count = rows / pieces + (p < rows % pieces ? 1 : 0);
            piece.rows = m_strip.data() + size_t(first) * m_row_bytes;
            piece.above = first > 0 ? piece.rows - m_row_bytes
                                    : (m_previous_row.empty() ? nullptr : m_previous_row.data());
            piece.row_count = count;
            piece.last = last && p == pieces - 1;
            first += count;
        }
        {
            // Joined at the end of the block, also when a thread cannot be started.
            std::vector<std::jthread> running;
            for (size_t p = 1; p < work.size(); ++p) {
                running.emplace_back(compress_piece, std::ref(work[p]), m_row_bytes, m_bpp, m_level);
            }
            compress_piece(work[0], m_row_bytes, m_bpp, m_level);
        }
        if (rows > 0) {
            m_previous_row.assign(m_strip.end() - qsizetype(m_row_bytes), m_strip.end());
        }
        m_strip.clear();
        for (const Piece& piece : work) {
            if (piece.failed) {
                throw std::runtime_error("PNG writer: compression failed");
            }
            m_adler = adler32_combine(m_adler, piece.adler, z_off_t(piece.raw_length));
            put_chunk(m_device, "IDAT", piece.compressed.data(), piece.compressed.size());
        }
    }

    uLong adler() const { return m_adler; }
    const std::string& failure() const { return m_failure; }

private:
    int rows() const { return int(m_strip.size() / m_row_bytes); }

    QIODevice& m_device;
    size_t m_row_bytes;
    int m_bpp;
    int m_level;
    int m_strip_rows;
    std::vector<unsigned char> m_strip;
    std::vector<unsigned char> m_previous_row;
    uLong m_adler = adler32(0L, Z_NULL, 0);
    std::string m_failure;
};

} // namespace

void _write_png(const VImage& image, QIODevice& device, int level)
{
    const int width = image.width();
    const int height = image.height();
    const int bpp = image.bands();
    if (image.format() != VIPS_FORMAT_UCHAR || (bpp != 3 && bpp != 4)) {
        throw std::invalid_argument("PNG writer: 8-bit RGB or RGBA expected");
    }

    put(device, "\x89PNG\r\n\x1a\n", 8);
    unsigned char header[13] = {};
    qToBigEndian<quint32>(quint32(width), header);
    qToBigEndian<quint32>(quint32(height), header + 4);
    header[8] = 8;                // bits per channel
    header[9] = bpp == 4 ? 6 : 2; // RGBA or RGB
    put_chunk(device, "IHDR", header, sizeof header);
    put_colour_profile(image, device);
    // CMF and FLG of a zlib stream with a 32 KB window; FLG makes the pair a multiple of 31.
    const unsigned char zlib_header[2] = {0x78, 0x5e};
    put_chunk(device, "IDAT", zlib_header, 2);

    // One evaluation of the pipeline from top to bottom, as a streamed decoder needs it.
    StripEncoder encoder(device, width, bpp, level);
    if (vips_sink_disc(image.get_image(), &StripEncoder::take_rows, &encoder) != 0) {
        if (!encoder.failure().empty()) {
            vips_error_clear();
            throw std::runtime_error(encoder.failure());
        }
        throw vips::VError();
    }
    encoder.flush(true);
    unsigned char trailer[4];
    qToBigEndian<quint32>(quint32(encoder.adler()), trailer);
    put_chunk(device, "IDAT", trailer, 4);
    put_chunk(device, "IEND", nullptr, 0);
}

} // namespace mockup_editor
