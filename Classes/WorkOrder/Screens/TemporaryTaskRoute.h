#pragma once

#include <QString>

class CreateTemporaryTaskViewController;
class NavigationController;

// The way to the temporary work order: the merchant detail's segue "CreateTemporaryTask", through
// the registry, with the merchant's number and id handed over.
namespace TemporaryTaskRoute {

// The scene the segue leads to, handed the two values and pushed onto navigation; null when the
// registry has no such segue or scene.
CreateTemporaryTaskViewController *open(NavigationController *navigation, const QString &merchantNo,
                                        const QString &merchantId);

// The merchant screens that open it do not exist yet. For a demo, FIELDPAD_DEMO_MERCHANT (a
// merchant number) opens the temporary work order of that merchant over
// the home screen the first time the home shows (after the sign-in); without it, nothing happens.
void openOverHomeWhenAsked();

} // namespace TemporaryTaskRoute
