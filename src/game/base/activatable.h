// An object a script can switch on and off (__api__.activate_action_gobj).
// The action game's objects implement it beside their GUI class, so the
// script host reaches them without knowing the mini-games.
#pragma once

class i_activatable {
 public:
  virtual ~i_activatable() = default;
  // Active: faded in, drawn and updated; nothing when it already is.
  virtual void activate() = 0;
  // Inactive: fades out; nothing when it already is.
  virtual void deactivate() = 0;
};
