// The base of the list utilities: one integer state, -1 until set.
#pragma once

namespace crclist {

class TCRCUtilBase {
 public:
  virtual void SetState(int state) { State = state; }
  virtual ~TCRCUtilBase() = default;
  virtual int GetState() { return State; }

 private:
  int State = -1;
};

}  // namespace crclist
