#pragma once

#include <QImage>
#include <QString>

class CreateTemporaryTaskViewController;
class DIYSelectField;
class DIYSelectView;
class NavigationController;
namespace PhotoTest {
class ScriptedCamera;
}

// The temporary work order as the merchant detail opens it, for the work-order tests and the
// screen gallery, which start from it: through the registry, by the detail's segue, with the
// merchant's number and id handed over.
namespace TemporaryTaskDemo {

// 北京华联便利店 of sandbox/data/merchants.json: three sub-branches with their terminals.
inline const QString MerchantNo = QStringLiteral("898110054110001");
inline const QString MerchantId = QStringLiteral("M110001");

// The scene the segue "CreateTemporaryTask" of MerchantDetailViewController leads to, handed the
// two values and pushed onto navigation; null when the registry has no such segue or scene.
CreateTemporaryTaskViewController *open(NavigationController *navigation, const QString &merchantNo = MerchantNo,
                                        const QString &merchantId = MerchantId);

// Taps the select field and returns its list (objectName listName) once it shows.
DIYSelectView *openList(CreateTemporaryTaskViewController *screen, DIYSelectField *field, const QString &listName);

// The first empty slot of strip asks for a photograph; the user picks picture from the library
// (camera: the picture source ImagePicker was given). False when the page did not get there.
bool takePhoto(CreateTemporaryTaskViewController *screen, int strip, PhotoTest::ScriptedCamera &camera,
               const QImage &picture);

} // namespace TemporaryTaskDemo
