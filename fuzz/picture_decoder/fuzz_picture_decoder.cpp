// Feeds arbitrary bytes to the picture and animation decoders as a picture
// or GIF file would reach them. A picture that decodes is laid out in a
// small area in every zoom mode and packed; frames that decode are counted.
// The first byte chooses the effect of the layout.
#include "../driver/GuiApp.h"
#include "model/CAreaInfo.h"
#include "model/CScreenInfo.h"
#include "model/ModelEnvironment.h"
#include "render/picture/CImageInfo.h"
#include "render/picture/PictureDecoder.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20)) {
        return 0;
    }
    kavet::fuzz::EnsureGuiApp();
    static const int effects[] = { 1, 15, 19, 25 };
    const int effect = effects[data[0] % 4];
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    QBuffer frameBuffer(&bytes);
    frameBuffer.open(QIODevice::ReadOnly);
    std::vector<QImage> frames;
    if (kavet::PictureDecoder::DecodeFrames(frameBuffer, frames) && frames.empty()) {
        std::abort(); // success means at least one frame
    }

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImage image;
    if (!kavet::PictureDecoder::DecodePicture(buffer, image)) {
        return 0;
    }
    kavet::ModelEnvironment env;
    kavet::RegisterPictureItems(env.Items());
    kavet::CScreenInfo screen(env);
    kavet::CAreaInfo area(4, &screen, env);
    area.SetRect({ 0, 0, 32, 16 }, 1);
    auto* item = dynamic_cast<kavet::CImageInfo*>(area.CreateItem(4));
    if (item == nullptr) {
        std::abort();
    }
    item->SetPicture(image);
    item->effect = static_cast<uint8_t>(effect);
    for (int zoom = 0; zoom <= 3; ++zoom) {
        item->zoomMode = zoom;
        const int frameCount = item->Draw();
        std::vector<uint8_t> out;
        if (frameCount > 0 && item->GenerateData(out) == 0) {
            std::abort();
        }
    }
    return 0;
}
