#pragma once
// A stack of undo actions: each step that changes something outside the
// program pushes the action that changes it back, and Unwind runs them last
// in first out, each once. Pure.

#include <functional>
#include <utility>
#include <vector>

namespace kivro {

class UndoStack {
 public:
  UndoStack() = default;
  ~UndoStack() { Unwind(); }
  UndoStack(const UndoStack&) = delete;
  UndoStack& operator=(const UndoStack&) = delete;

  void Push(std::function<void()> undo) { undos_.push_back(std::move(undo)); }

  // Runs every undo, the last pushed first. An undo that ends up calling
  // Unwind again (an exit handler) finds only the undos still to run.
  void Unwind() {
    while (!undos_.empty()) {
      const std::function<void()> undo = std::move(undos_.back());
      undos_.pop_back();
      undo();
    }
  }

 private:
  std::vector<std::function<void()>> undos_;
};

}  // namespace kivro
