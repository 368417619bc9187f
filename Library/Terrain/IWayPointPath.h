#pragma once
// A path of editable way points: what the position editor counts, moves,
// inserts and deletes, whatever kind of element owns the points.

class Vector3;

class IWayPointPath {
public:
    virtual ~IWayPointPath() = default;
    virtual int GetWayPointCount() const = 0;
    virtual const Vector3& GetWayPointPosition(int index) const = 0;
    virtual void SetWayPointPosition(int index, const Vector3& position) = 0;
    // A new point right after `index`.
    virtual void InsertWayPoint(int index) = 0;
    virtual void DeleteWayPoint(int index) = 0;
    virtual void RenderEditing() = 0;
};
