#pragma once

#include "QZEvent.h"
#include "engine/core/Object.h"

// The scene router: the only place that switches scenes. One instance, created on first
// use, lives to the end of the process.
class QZSystem : public engine::Object {
public:
    static QZSystem* getInstance();
    static void destroyInstance();

    // Switches the running scene for `event` (see QZEvent). `argument` is the boxed
    // battlefield id (engine::Integer) for QZEventGame; other events ignore it. Any other
    // event value changes nothing.
    virtual void sendEvent(QZEvent event, engine::Object* argument);

    // The battlefield of the most recent QZEventGame (1 to 3), 0 before any.
    int getLastBattlefield() const { return lastBattlefield_; }

protected:
    QZSystem() = default;
    ~QZSystem() override = default;

private:
    static QZSystem* instance_;
    int lastBattlefield_ = 0;
};
