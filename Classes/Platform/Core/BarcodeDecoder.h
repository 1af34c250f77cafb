#pragma once

#include "GreyFrame.h"

#include <QString>

#include <memory>

// What one look at a picture found.
struct BarcodeResult
{
    enum class Kind {
        None,        // no code in the picture (yet)
        Text,        // a code and its text
        Undecodable, // a QR code whose bytes are in no character set the reader knows
    };

    Kind kind = Kind::None;
    QString text;      // Kind::Text only
    QString symbology; // zbar's name of the code ("QR-Code", "CODE-128", "EAN-13"), for the log

    bool found() const { return kind != Kind::None; }
};

// Finds barcodes in grey pictures with zbar: every symbology zbar reads by default except
// Interleaved 2 of 5, whose short digit runs it also "finds" in text, stripes and edges. The
// first code zbar reports is the one taken. A QR code's bytes are taken raw and read by
// BarcodeText's rule instead of zbar's own guess of their character set.
// Widget-free, so that it reads still images in tests as it reads camera frames.
//
// zbar is opened when the first decoder is made, not at the app's start. Without it a decoder
// finds nothing: a reader asks unavailableReason() first and says why on its screen.
class BarcodeDecoder
{
public:
    BarcodeDecoder();
    ~BarcodeDecoder();
    BarcodeDecoder(const BarcodeDecoder &) = delete;
    BarcodeDecoder &operator=(const BarcodeDecoder &) = delete;

    // Why there is no decoding (zbar is missing, or lacks a function); empty when zbar is there.
    // Opens zbar on the first ask.
    static QString unavailableReason();
    // Decoders made from now on open the library of that name ("zbar" when empty) instead.
    static void setLibraryForTesting(const QString &name);

    BarcodeResult decode(const GreyFrame &frame);
    // The same on bytes someone else owns (a mapped camera frame), width * height of them.
    BarcodeResult decode(int width, int height, const uchar *grey);

private:
    struct Scanner;
    std::unique_ptr<Scanner> m_scanner;
};
