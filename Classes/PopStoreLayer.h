#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "GoldModel.h"
#include "PlayerBLL.h"
#include "QZPopLayer.h"
#include "RoleModel.h"
#include "ToolsModel.h"
#include "engine/core/Object.h"
#include "engine/math/Geometry.h"
#include "engine/ui/Widget.h"

class RoleBLL;
namespace engine {
class Node;
namespace ui {
class Button;
class ScrollView;
class Text;
}  // namespace ui
}  // namespace engine

// The store: gold buys heroes and upgrade levels, gems buy gold packs. One list at a time,
// chosen with three tabs; the balances at the top. Every purchase is one operation of the stores
// (RoleBLL::buyRole, ToolsBLL::buyTools, PlayerBLL::exchangeDiamondForGold) on the balance
// saved on disk; this layer only shows the result. It reports nothing to its opener and closes
// itself.
class PopStoreLayer : public QZPopLayer {
public:
    static constexpr float kRowHeight = 95.0f;

    static PopStoreLayer* create();

    bool init() override;
    void onEnter() override;
    ~PopStoreLayer() override;

    // Button handlers; each acts only when the touch ends on its button.
    void closeButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void roleButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void toolsButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void goldButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void roleBuyButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void toolsBuyButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void goldBuyButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    // Closes the purchase-failure message box.
    void messageBoxCallback(engine::Node* button);

    // Shows the balances saved on disk.
    void setMoneyDataView();
    // All three tabs to the normal look.
    void setMenuItemButtonState();
    // Empties the list, scrolls it to the top and gives it back its laid-out size.
    void initScrollView();
    // Grows the list's inner container to at least `height` (never shrinks it); returns the
    // height it has then, the y of the top of the rows.
    float scrollInitialize(float height);
    void setRoleDataView();
    void setToolsDataView();
    void setGoldDataView();

    engine::ui::Widget* getRoot() const { return root_; }
    engine::ui::ScrollView* getList() const { return list_; }
    engine::ui::Button* getRoleTab() const { return roleTab_; }
    engine::ui::Button* getToolsTab() const { return toolsTab_; }
    engine::ui::Button* getGoldTab() const { return goldTab_; }
    engine::ui::Text* getDiamondLabel() const { return diamondLabel_; }
    engine::ui::Text* getGoldLabel() const { return goldLabel_; }
    const std::vector<RoleModel*>& getRoles() const { return heroes_; }
    const std::vector<ToolsModel*>& getTools() const { return upgrades_; }
    const std::vector<GoldModel*>& getGolds() const { return goldPacks_; }

protected:
    PopStoreLayer();

private:
    // Row `index` of a list whose rows start at `top`: a 95-point sprite of `image`.
    engine::Node* addRow(const char* image, int index, float top);
    // The buy button of row `index`, at `x` across the row, answered by `handler`.
    engine::ui::Button* addBuyButton(engine::Node* row, const std::string& image, std::size_t index,
                                     float x,
                                     void (PopStoreLayer::*handler)(engine::ui::Widget*,
                                                                    engine::ui::TouchEventType));
    // A burst of gold glints at `at` and a pop of it: a purchase went through.
    void celebrate(engine::Node* at);
    // A touch on a tab: when it ends, the click, this tab lit and the others not, and the
    // list emptied and filled again by `fillList`.
    void openTab(engine::ui::Widget* sender, engine::ui::TouchEventType type,
                 void (PopStoreLayer::*fillList)());
    void showTip(const char* content);
    // The tip for a purchase that did not happen: `tooPoor`, or that nothing was saved.
    void showResult(PurchaseResult result, const char* tooPoor);
    void bind(engine::ui::Widget* w,
              void (PopStoreLayer::*handler)(engine::ui::Widget*, engine::ui::TouchEventType));

    engine::ui::Widget* root_ = nullptr;
    engine::ui::Button* roleTab_ = nullptr;
    engine::ui::Button* toolsTab_ = nullptr;
    engine::ui::Button* goldTab_ = nullptr;
    engine::ui::ScrollView* list_ = nullptr;
    std::vector<RoleModel*> heroes_;
    std::vector<ToolsModel*> upgrades_;
    std::vector<GoldModel*> goldPacks_;
    engine::ui::Text* diamondLabel_ = nullptr;
    engine::ui::Text* goldLabel_ = nullptr;
    engine::Size listSize_;
    RoleBLL* heroStore_ = nullptr;  // retained
    bool dropped_ = false;
    // The balances last shown (-1 before the first), to see a purchase in the new ones.
    std::int32_t shownGold_ = -1;
    std::int32_t shownDiamond_ = -1;
    unsigned celebrations_ = 0;
};
