#include "engine/ChangeLists.h"

#include <algorithm>

namespace zandrel {

namespace {

std::int32_t Shifted(std::int32_t line, std::int64_t by) {
    const std::int64_t moved = std::int64_t{line} + by;
    return moved < 0 ? 0 : moved > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(moved);
}

} // namespace

void UndoUnits::Add(UndoUnit unit) {
    undone_.clear();
    done_.erase(std::remove_if(done_.begin(), done_.end(), [](const UndoUnit& u) { return u.inverse; }),
                done_.end());
    done_.push_back(std::move(unit));
    while (done_.size() > kKept)
        done_.pop_front();
}

UndoUnit UndoUnits::TakeToUndo() {
    UndoUnit unit = std::move(done_.back());
    done_.pop_back();
    return unit;
}

UndoUnit UndoUnits::TakeToRedo() {
    UndoUnit unit = std::move(undone_.back());
    undone_.pop_back();
    return unit;
}

void PlaceList::Add(const host::Position& at) {
    places_.push_back(at);
    while (places_.size() > kKept)
        places_.pop_front();
    index_ = places_.size();
}

void PlaceList::KeepNewestOfEachLine() {
    std::size_t to = 0;
    std::size_t index = index_;
    for (std::size_t from = 0; from < places_.size(); ++from) {
        if (index_ == from) index = to;
        bool newer = false;
        for (std::size_t i = from + 1; i < places_.size() && !newer; ++i)
            newer = places_[i].line == places_[from].line;
        if (!newer) places_[to++] = places_[from];
    }
    if (index_ >= places_.size()) index = to;
    places_.resize(to);
    index_ = index;
}

void PlaceList::ReplaceNewest(const host::Position& at) {
    if (places_.empty()) return Add(at);
    places_.back() = at;
    index_ = places_.size();
}

void PlaceList::LinesInserted(std::int32_t at, std::int32_t count) {
    if (count <= 0) return;
    for (host::Position& p : places_)
        if (p.line >= at) p.line = Shifted(p.line, count);
}

void PlaceList::LinesDeleted(std::int32_t at, std::int32_t count) {
    if (count <= 0) return;
    const std::int64_t end = std::int64_t{at} + count;
    for (host::Position& p : places_) {
        if (p.line < at) continue;
        if (p.line >= end)
            p.line = Shifted(p.line, -std::int64_t{count});
        else
            p = host::Position{0, at};
    }
}

void PlaceList::LinesJoined(std::int32_t at, std::int32_t count) {
    if (count <= 0) return;
    const std::int64_t end = std::int64_t{at} + count;
    for (host::Position& p : places_)
        if (p.line > at) p.line = p.line > end ? Shifted(p.line, -std::int64_t{count}) : at;
}

} // namespace zandrel
