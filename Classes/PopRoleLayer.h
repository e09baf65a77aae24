#pragma once

#include <cstdint>
#include <vector>

#include "EnemyModel.h"
#include "QZPopLayer.h"
#include "RoleModel.h"
#include "engine/ui/Widget.h"

class EnemyBLL;
class RoleBLL;
namespace engine::ui {
class Button;
class ImageView;
class ScrollView;
class Text;
}  // namespace engine::ui

// The gallery: the owned heroes (a touch on a row makes that hero the one for the next
// battle, saved at once) and the unlocked bosses, each shown animated in the preview frame.
// It reports code 0 to its opener when closed and leaves its removal to the opener.
class PopRoleLayer : public QZPopLayer {
public:
    static constexpr float kRowHeight = 80.0f;
    static constexpr std::int32_t kCodeClosed = 0;

    static PopRoleLayer* create();

    bool init() override;
    void onEnter() override;
    ~PopRoleLayer() override;

    void setCallback(PopLayerCallback callback) { callback_ = std::move(callback); }

    // Button handlers; each acts only when the touch ends on its button.
    void closeButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void roleInfoButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void enemyInfoButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void useButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void showRoleButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void showEnemyButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);

    // Grows the list's inner container to at least `height` and never shrinks it; returns
    // its height then, the y of the top of the rows.
    float scrollInitialize(float height);
    void setRoleDataView();
    void showPlayRole();
    void setEnemyDataView();
    // Previews the selected boss; with no boss unlocked the frame stays empty.
    void showEnemy();

    engine::ui::Widget* getRoot() const { return root_; }
    engine::ui::ScrollView* getList() const { return list_; }
    engine::ui::ImageView* getPreviewFrame() const { return frame_; }
    engine::ui::Text* getDescLabel() const { return desc_; }
    engine::ui::Button* getRoleTab() const { return roleTab_; }
    engine::ui::Button* getEnemyTab() const { return enemyTab_; }
    const std::vector<RoleModel*>& getOwnedRoles() const { return roles_; }
    const std::vector<EnemyModel*>& getUnlockedEnemies() const { return enemies_; }
    int getSelectedEnemy() const { return selectedEnemy_; }

protected:
    PopRoleLayer();

private:
    engine::ui::Button* addRow(int index, float top,
                               void (PopRoleLayer::*handler)(engine::ui::Widget*,
                                                             engine::ui::TouchEventType));

    PopLayerCallback callback_;
    EnemyBLL* enemyStore_ = nullptr;  // retained
    RoleBLL* roleStore_ = nullptr;    // retained
    engine::ui::Widget* root_ = nullptr;
    engine::ui::Button* useButton_ = nullptr;
    engine::ui::Button* roleTab_ = nullptr;
    engine::ui::Button* enemyTab_ = nullptr;
    engine::ui::ImageView* frame_ = nullptr;
    engine::ui::ScrollView* list_ = nullptr;
    std::vector<RoleModel*> roles_;
    std::vector<EnemyModel*> enemies_;
    int selectedEnemy_ = 0;
    engine::ui::Text* desc_ = nullptr;
    bool dropped_ = false;
};
