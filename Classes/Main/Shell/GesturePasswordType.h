#pragma once

// The modes of the gesture screen, handed over as its "type" by the screen that opens it.
enum GesturePasswordType {
    GesturePasswordTypeCreate = 1, // after a password sign-in: draw a new pattern twice
    GesturePasswordTypeVerify = 2, // at launch: the pattern signs the user in again
    GesturePasswordTypeChange = 3, // from the drawer: draw a replacement twice
};
