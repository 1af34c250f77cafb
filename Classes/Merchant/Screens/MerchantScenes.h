#pragma once

// Registers the scenes and segues of the merchant lookup with the storyboard registry.
void registerMerchantScenes();
