// Controls disabled for more than one reason at once: the wizard capturing raw positions, the
// set being unplugged. Each reason locks its own controls; a control is enabled again, as it was
// before the first lock, only once no reason holds it. The order in which the reasons end does
// not matter: a wizard that ends while the set is out leaves its controls disabled until the set
// is back.
#pragma once

#include <map>
#include <set>
#include <vector>

class wxWindow;

class ControlLocks {
public:
    enum class Reason { Wizard, Unplugged };

    // Disables `controls` for `reason`; a control already locked keeps the state it had before.
    void Lock(Reason reason, const std::vector<wxWindow*>& controls);
    // Ends `reason`: each control it held that nothing else holds is enabled as it was.
    void Unlock(Reason reason);
    bool Holds(Reason reason) const;
    // Enables or disables `control` for a reason of its own (a step that cannot go on): while a
    // lock holds it, this is the state it goes back to.
    void SetEnabled(wxWindow* control, bool enabled);

private:
    struct Held {
        bool enabledBefore = true;
        std::set<Reason> reasons;
    };
    std::map<wxWindow*, Held> m_held;
    std::set<Reason> m_active;
};
