#pragma once

class QImage;

// The owner of the signature pad (the perform screen): it receives the merchant's signature.
class MerchantSignDelegate
{
public:
    virtual ~MerchantSignDelegate() = default;

    // The signature as confirmed: an opaque image of the pad's size, one pixel per point, the
    // strokes on white. An owner that wants no image need not implement it.
    virtual void getImage(const QImage &image) { (void)image; }
};
