#pragma once

// Registers the scenes and segues of the merchant applications with the storyboard registry.
void registerMerchantApplicationScenes();
