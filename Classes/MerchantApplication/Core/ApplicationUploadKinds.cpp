#include "ApplicationUploadKinds.h"

namespace ApplicationUploadKinds {

UploadKind merchantApplication()
{
    UploadKind kind;
    kind.name = Name;
    kind.logName = QStringLiteral("the merchant applications'");
    kind.signatureItems = false;
    kind.uploadingText = QStringLiteral("图片上传中");
    kind.registrationFailureText = QStringLiteral("同步失败");
    kind.answerExpiredEndsSignIn = false;
    kind.failureExpiredEndsSignIn = true;
    return kind;
}

UploadKind returnedApplication()
{
    UploadKind kind = merchantApplication();
    kind.logName = QStringLiteral("a returned application's");
    kind.uploadForm.partNames = Engine::UploadForm::PartNames::FileNames;
    kind.uploadForm.contentType = "image/jpg";
    kind.uploadForm.jpegQuality = 50;
    kind.answerExpiredEndsSignIn = true;
    // The back end may read an empty registration as "no photographs": it is sent.
    kind.sendsEmptyBatch = true;
    // A second batch of the same photographs would stand beside the first at the back end.
    kind.keepsStoredUpload = true;
    return kind;
}

} // namespace ApplicationUploadKinds
