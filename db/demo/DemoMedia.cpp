/*
 * Builds the media page 330 with three elements. A title label holds a packed container, an audio
 * element holds a generated WAV tone, and a movie element holds its property text naming two time
 * points. Each element is stored in elemento and placed in bloque_elemento. DemoLandscapeVideo
 * only returns the clip's bytes, built with the same little-endian writers and RIFF chunks; the
 * page merely names the clip's file.
 */
#include "db/demo/DemoMedia.h"

#include "db/demo/DemoSql.h"
#include "objects/Container.h"
#include "platform/ibx/IBSQL.h"

#include <QBuffer>

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QtEndian>
#include <cmath>

namespace {

constexpr int kPage = 330;
constexpr int kAudioElement = 33000;
constexpr int kVideoElement = 33001;
constexpr int kTitleElement = 33002;
// tipo_elem codes of the three elements.
constexpr int kTypeLabel = 11, kTypeMovie = 2, kTypeAudio = 21;
constexpr int kVisible = 2;

constexpr auto Exec = RunDemoStatement;

// Writes the value little-endian whatever the host's order, as RIFF needs.
void Append32(QByteArray& bytes, std::uint32_t value)
{
    const std::uint32_t le = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&le), 4);
}

void Append16(QByteArray& bytes, std::uint16_t value)
{
    const std::uint16_t le = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&le), 2);
}

// Two seconds of a soft 440 Hz tone, 22,050 samples a second, mono, 16 bits.
QByteArray ToneWave()
{
    // 44,100 samples of 2 bytes: the data chunk is 88,200 bytes and the RIFF size is 36 + 88,200 =
    // 88,236, counting everything after the size field.
    constexpr int rate = 22050, samples = 2 * rate;
    QByteArray wave("RIFF");
    Append32(wave, 36 + samples * 2);
    wave.append("WAVEfmt ");
    // A 16-byte fmt chunk: PCM format 1, one channel, the rate, 44,100 bytes a second (rate × 2),
    // 2-byte blocks and 16 bits.
    Append32(wave, 16);
    Append16(wave, 1);
    Append16(wave, 1);
    Append32(wave, rate);
    Append32(wave, rate * 2);
    Append16(wave, 2);
    Append16(wave, 16);
    wave.append("data");
    Append32(wave, samples * 2);
    for (int i = 0; i < samples; ++i) {
        // The tone ramps in over the first 2000 samples and out over the last 2000. Sample 500
        // plays at a quarter, and from sample 2000 to 2000 before the end at full.
        const double fade = std::min(1.0, std::min(i, samples - i) / 2000.0);
        // The peak is 6000 of 32,767. The signed sample passes through int16, so negative values
        // keep their bit pattern when written as uint16.
        Append16(wave, std::uint16_t(std::int16_t(6000 * fade * std::sin(2 * M_PI * 440 * i / rate))));
    }
    return wave;
}

// Four-byte id, size little-endian, data, then a pad byte after odd sizes. The size field leaves
// the pad out.
QByteArray Chunk(const char* id, const QByteArray& data)
{
    QByteArray chunk(id, 4);
    Append32(chunk, std::uint32_t(data.size()));
    chunk += data;
    if (data.size() % 2)
        chunk.append('\0');
    return chunk;
}

}  // namespace

QByteArray DemoLandscapeVideo()
{
    // Rows of 80 × 3 = 240 bytes are a multiple of 4, so the DIB rows need no padding; each frame
    // is 14,400 bytes.
    constexpr int width = 80, height = 60, frames = 20, rowBytes = width * 3, frameBytes = rowBytes * height;
    QByteArray avih;
    // The main AVI header: 100,000 µs per frame is 10 frames a second, and 20 frames make the two
    // seconds.
    for (std::uint32_t v : {100000u, std::uint32_t(frameBytes * 10), 0u, 0x10u, std::uint32_t(frames), 0u, 1u,
                            std::uint32_t(frameBytes), std::uint32_t(width), std::uint32_t(height), 0u, 0u, 0u, 0u})
        Append32(avih, v);
    // An uncompressed video stream header: scale 1 and rate 10 agree with the main header's 10
    // frames a second, and its length is the 20 frames.
    QByteArray strh("vidsDIB ", 8);
    for (std::uint32_t v : {0u, 0u, 0u, 1u, 10u, 0u, std::uint32_t(frames), std::uint32_t(frameBytes), 0xFFFFFFFFu, 0u})
        Append32(strh, v);
    Append32(strh, 0);
    // The frame rectangle as four 16-bit values: 0 and 0 from the zero above, then width 80 and
    // height 60 packed into one word.
    Append32(strh, std::uint32_t(width) | (std::uint32_t(height) << 16));
    // A 40-byte BITMAPINFOHEADER. The positive height means rows run bottom-up; it has one plane,
    // 24 bits, no compression and one frame's byte count.
    QByteArray strf;
    for (std::uint32_t v : {40u, std::uint32_t(width), std::uint32_t(height)})
        Append32(strf, v);
    Append16(strf, 1);
    Append16(strf, 24);
    for (std::uint32_t v : {0u, std::uint32_t(frameBytes), 0u, 0u, 0u, 0u})
        Append32(strf, v);
    // Lists are LIST chunks whose data starts with the list type: strl sits inside hdrl, and hdrl
    // and movi sit inside the AVI body.
    const QByteArray strl = QByteArray("strl") + Chunk("strh", strh) + Chunk("strf", strf);
    const QByteArray hdrl = QByteArray("hdrl") + Chunk("avih", avih) + Chunk("LIST", strl);
    QByteArray movi("movi");
    for (int f = 0; f < frames; ++f) {
        QByteArray pixels(frameBytes, '\0');
        // t runs from 0 to 1 across the frames: frame 0 gives 0, frame 10 about 0.53 and frame 19
        // gives 1.
        const double t = double(f) / (frames - 1);
        for (int y = 0; y < height; ++y)  // rows bottom-up, pixels blue-green-red
            for (int x = 0; x < width; ++x) {
                char* p = pixels.data() + y * rowBytes + x * 3;
                // Rows are stored bottom-up, so the first 20 of 60 rows (y < 20) are the bottom
                // third, the green field that stays the same in every frame.
                const bool field = y < height / 3;
                // The sky blends each channel linearly from blue 230, green 160, red 90 at t = 0
                // to 40, 140, 240 at t = 1.
                p[0] = char(field ? 40 : int(230 * (1 - t) + 40 * t));
                p[1] = char(field ? 160 : int(160 * (1 - t) + 140 * t));
                p[2] = char(field ? 50 : int(90 * (1 - t) + 240 * t));
            }
        // One "00db" chunk per frame; 14,400 is even, so no pad byte follows.
        movi += Chunk("00db", pixels);
    }
    const QByteArray body = QByteArray("AVI ") + Chunk("LIST", hdrl) + Chunk("LIST", movi);
    return Chunk("RIFF", body);
}

namespace {

// The movie's property text: its named moments, listed by the player's time-point button.
QByteArray MovieText()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    auto save = TProjectSave::CreateForStream(&buffer, false);
    save->WriteHeader(QStringLiteral("TCtrlDBMovie"), QStringLiteral("Paisaje"));
    save->IncIndent();
    // Name and time pairs, each ended by "|": Mañana at 0:00:00 and Tarde at 0:00:01.
    save->WriteString(u"TimeList", QStringLiteral("Mañana|0:00:00|Tarde|0:00:01|"));
    save->Unindent();
    save->WriteLine(u"[End]");
    save->Save();
    return buffer.data();
}

QByteArray TitleText()
{
    // The label text is written out by hand with CRLF line ends and a nested font block. It is
    // then packed by DemoContainer, whereas the audio and movie contents are stored as built.
    const QString text =
        QStringLiteral("[TCtrlDBLabel:Título del sonido]\r\nText=Escucha el tono y mira el paisaje\r\nSingleLine=1\r\n"
                       "   [TTextFont:Font]\r\n   Face=Arial\r\n   Size=14\r\n   Style=1\r\n   [End]\r\n[End]\r\n");
    return DemoContainer(text);
}

}  // namespace

void FillDemoMedia(TIBSQL& sql)
{
    Exec(sql, QStringLiteral("INSERT INTO bloque (codigo, nombre, descripcion) VALUES (:p0, :p1, :p2)"),
         {kPage, QStringLiteral("Sonido e imagen"), QString()});
    // Outside the sections, so the book's numbering stays as it is: reached by its alias.
    Exec(sql, QStringLiteral("INSERT INTO pagina (codigo, bloque, seccion, orden, alias) VALUES (:p0, :p1, 0, 1, :p2)"),
         {kPage, kPage, QStringLiteral("sonido")});
    // opciones is fixed at 0. ruta is empty for the label and the file name for the audio and the
    // movie.
    const QString element = QStringLiteral(
        "INSERT INTO elemento (codigo, nombre, tipo_elem, opciones, ruta, contenido) VALUES (:p0, :p1, :p2, 0, :p3, :p4)");
    Exec(sql, element, {kTitleElement, QStringLiteral("Título del sonido"), kTypeLabel, QString(), TitleText()});
    Exec(sql, element,
         {kAudioElement, QStringLiteral("Tono de la"), kTypeAudio, QStringLiteral("tono.wav"), ToneWave()});
    // The clip itself is a file of the data folder (DemoLandscapeVideo), as movies are.
    Exec(sql, element,
         {kVideoElement, QStringLiteral("Paisaje"), kTypeMovie, QStringLiteral("paisaje.avi"), MovieText()});
    const QString placement = QStringLiteral(
        "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, flags) "
        "VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8)");
    // Placements 33100–33102 with orders 1–3 stack down the page: the title at y 40, the audio at
    // 100 and the movie at 180.
    Exec(sql, placement, {33100, kPage, kTitleElement, 1, 40, 40, 560, 30, kVisible});
    Exec(sql, placement, {33101, kPage, kAudioElement, 2, 40, 100, 300, 40, kVisible});
    Exec(sql, placement, {33102, kPage, kVideoElement, 3, 40, 180, 320, 240, kVisible});
}
