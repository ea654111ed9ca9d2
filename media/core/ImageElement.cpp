/*
 * Decodes an image element's stored bytes through a read-only in-memory buffer, which is handed
 * over to ImageFromStream.
 */
#include "media/core/ImageElement.h"

#include "objects/BookRows.h"
#include "objects/GdiHelpers.h"

#include <QBuffer>

std::unique_ptr<Gdiplus::Image> LoadImageElement(std::int32_t code)
{
    const std::optional<QByteArray> content = ReadImageContent(code);
    // A missing element and empty content both give none without decoding.
    if (!content || content->isEmpty())
        return nullptr;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(*content);
    buffer->open(QIODevice::ReadOnly);
    return ImageFromStream(std::move(buffer));
}
