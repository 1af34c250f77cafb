#pragma once

// Registers the scenes and segues of start-up, sign-in and home with the storyboard registry.
void registerMainScenes();
