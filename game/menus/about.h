#pragma once
// The about screen: links to the product's web site, its VK page and its store page, and the
// back key to the main menu.
#include "engine/core/MonoBehaviour.h"

namespace kravix {

class about : public MonoBehaviour {
  public:
    static void OpenLinkSite();
    static void OpenLinkVK();
    static void OpenMarket();
    static void Back();

    void Update() override;
};

}  // namespace kravix
