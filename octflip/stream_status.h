#pragma once
// Why the streams must stop: nothing, an error (with its error number), an
// input that could not be opened (its error number; the host has said why),
// or a user break. The first reason recorded stays.

namespace kivro::octflip {

class StreamStatus {
 public:
  enum class Stop { None, Error, OpenFailed, UserBreak };

  bool Pending() const { return stop_ != Stop::None; }
  Stop Reason() const { return stop_; }
  // Meaningful when Reason() is Stop::Error or Stop::OpenFailed.
  int ErrorNumber() const { return errorNumber_; }

  void Fail(int errorNumber) { Record(Stop::Error, errorNumber); }
  void FailToOpen(int errorNumber) { Record(Stop::OpenFailed, errorNumber); }
  void Break() {
    if (stop_ == Stop::None) stop_ = Stop::UserBreak;
  }

 private:
  void Record(Stop reason, int errorNumber) {
    if (stop_ != Stop::None) return;
    stop_ = reason;
    errorNumber_ = errorNumber;
  }

  Stop stop_ = Stop::None;
  int errorNumber_ = 0;
};

}  // namespace kivro::octflip
