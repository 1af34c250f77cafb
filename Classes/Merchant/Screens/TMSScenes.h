#pragma once

// The terminal-management requests' scenes: the list (a home tile, storyboard "TMSUpdate") and
// the new request it opens by "addTMS". Called by registerMerchantScenes.
void registerTMSScenes();
