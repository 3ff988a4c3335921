#pragma once
// Time for the windows comes from a clock that tests can set.

#include <QtCore/QDateTime>

namespace zol::ui {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime at) : at_(std::move(at)) {}
    void set(const QDateTime &at) { at_ = at; }
    QDateTime now() const override { return at_; }

private:
    QDateTime at_;
};

} // namespace zol::ui
