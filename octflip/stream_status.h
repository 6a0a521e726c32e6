#pragma once
// Why the streams must stop: nothing, an error (with its error number), or a
// user break. The first reason recorded stays.

namespace kivro::octflip {

class StreamStatus {
 public:
  enum class Stop { None, Error, UserBreak };

  bool Pending() const { return stop_ != Stop::None; }
  Stop Reason() const { return stop_; }
  // Meaningful when Reason() is Stop::Error.
  int ErrorNumber() const { return errorNumber_; }

  void Fail(int errorNumber) {
    if (stop_ != Stop::None) return;
    stop_ = Stop::Error;
    errorNumber_ = errorNumber;
  }
  void Break() {
    if (stop_ == Stop::None) stop_ = Stop::UserBreak;
  }

 private:
  Stop stop_ = Stop::None;
  int errorNumber_ = 0;
};

}  // namespace kivro::octflip
