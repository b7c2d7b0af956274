#pragma once

#include "model/AppPaths.h"
#include "model/CAreaInfo.h"
#include "model/CScreenInfo.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/ModelEnvironment.h"
#include "model/ProjectTree.h"
#include "render/picture/CImageInfo.h"
#include "render/table/CTableInfo.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace kavet::testing {

// A program directory of its own (with its "Project" folder) and one area
// of `kind` on a one-colour screen.
struct PictureFixture {
    QTemporaryDir home;
    ModelEnvironment env;
    CScreenInfo screen { env };
    CAreaInfo area;
    CInfo* item = nullptr;

    PictureFixture(int kind, int width, int height)
        : area(kind, &screen, env)
    {
        env.SetPaths(AppPaths(home.path()));
        RegisterPictureItems(env.Items());
        RegisterTableItem(env.Items());
        area.SetRect({ 0, 0, width, height }, 1);
        item = area.CreateItem(kind);
    }

    QString Path(const QString& name) const { return home.filePath(name); }
    QString ProjectFile(const QString& name) const
    {
        return home.filePath(QStringLiteral("Project/") + name);
    }
};

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A black image with the listed pixels set.
struct Dot {
    int x;
    int y;
    QRgb rgb;
};
inline QImage MakeImage(int width, int height, const std::vector<Dot>& dots = {})
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (const Dot& d : dots) {
        image.setPixel(d.x, d.y, d.rgb);
    }
    return image;
}

// A GIF89a file of `frames` frames of `width` x `height`, frame i lighting
// the single red pixel (i % width, i / width). The image data is LZW with
// a clear code after every two pixels, so no code grows past three bits.
inline QByteArray MakeGif(int width, int height, int frames)
{
    QByteArray gif("GIF89a");
    const auto le16 = [&gif](int v) {
        gif.append(static_cast<char>(v & 0xFF));
        gif.append(static_cast<char>((v >> 8) & 0xFF));
    };
    le16(width);
    le16(height);
    gif.append("\xF1\x00\x00", 3); // global table of 4 colours
    gif.append("\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\xFF\xFF\xFF", 12); // black, red, green, white
    gif.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int f = 0; f < frames; ++f) {
        gif.append("\x21\xF9\x04\x04\x0A\x00\x00\x00", 8); // delay 10, no disposal
        gif.append('\x2C');
        le16(0);
        le16(0);
        le16(width);
        le16(height);
        gif.append('\x00');
        gif.append('\x02'); // minimum code size: clear 4, end 5
        QByteArray data;
        uint32_t bits = 0;
        int count = 0;
        const auto put = [&](int code) {
            bits |= static_cast<uint32_t>(code) << count;
            count += 3;
            while (count >= 8) {
                data.append(static_cast<char>(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        };
        for (int p = 0; p < width * height; ++p) {
            if (p % 2 == 0) {
                put(4);
            }
            put(p == f ? 1 : 0);
        }
        put(5);
        if (count > 0) {
            data.append(static_cast<char>(bits & 0xFF));
        }
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            gif.append(static_cast<char>(block.size()));
            gif.append(block);
        }
        gif.append('\x00');
    }
    gif.append('\x3B');
    return gif;
}

// Adds a 128 x 32 screen with one program to `tree`: a picture area, an
// animation area and a table area whose items show "Project/p.png",
// "Project/a.gif" and `tableFile`, each loaded and drawn. Returns the screen;
// check HasFailure() after it.
inline NodeId AddMediaScreen(ProjectTree& tree, const char* tableFile)
{
    const NodeId screen = tree.AddDefaultScreen();
    tree.ScreenOf(screen)->Width = 128;
    tree.ScreenOf(screen)->Height = 32;
    tree.Select(screen);
    tree.AddProgram();
    const struct {
        int kind;
        Rect rect;
        const char* content;
    } areas[] = {
        { kKindPicture, { 0, 0, 64, 32 }, "Project/p.png" },
        { kKindAnimation, { 64, 0, 80, 8 }, "Project/a.gif" },
        { kKindTable, { 64, 8, 128, 32 }, tableFile },
    };
    for (const auto& a : areas) {
        const NodeId node = tree.AddArea(a.kind);
        tree.AreaOf(node)->SetRect(a.rect, 1);
        CInfo* item = tree.AddItem(node, a.kind);
        EXPECT_NE(item, nullptr) << a.content;
        if (item == nullptr) {
            return screen;
        }
        item->content = QString::fromLatin1(a.content);
        item->effect = 1;
        EXPECT_TRUE(item->AfterLoad()) << a.content;
        EXPECT_GT(item->Draw(), 0) << a.content;
    }
    return screen;
}

} // namespace kavet::testing
