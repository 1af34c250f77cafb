#pragma once

// Registers the scenes and segues of the work orders with the storyboard registry.
void registerWorkOrderScenes();
