#include "host/desktop/RideCensus.h"

#include <unistd.h>

#include <fstream>
#include <memory>
#include <set>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

#include "Classes/CourseProbe.h"
#include "Classes/Hill.h"
#include "Classes/MainSceneView.h"
#include "engine/physics/BodyTag.h"

namespace host
{

namespace
{

bool isTerrain(const b2Body& body)
{
    return engine::bodyHasTag(body, Hill::kRoadTag) || engine::bodyHasTag(body, Hill::kRoofTag) ||
           engine::bodyHasTag(body, Hill::kSpikesTag) || engine::bodyHasTag(body, Hill::kExtendTag);
}

// Whether a ray from `body` straight down meets a ground piece. The ground's chains face up, so
// a wheel below them finds none.
bool groundBelow(const b2World& world, const b2Body* body)
{
    struct Ray : b2RayCastCallback
    {
        bool hit = false;
        float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float fraction) override
        {
            if (!engine::bodyHasTag(*fixture->GetBody(), Hill::kRoadTag))
            {
                return -1.0f;
            }
            hit = true;
            return fraction;
        }
    } ray;
    if (body == nullptr)
    {
        return false;
    }
    // Two rays a centimetre apart: one straight through a chain's vertex may miss both of its
    // edges by rounding.
    for (const float dx : {-0.01f, 0.01f})
    {
        const b2Vec2 from = body->GetPosition() + b2Vec2(dx, 0.0f);
        world.RayCast(&ray, from, b2Vec2(from.x, from.y - 1000.0f));
    }
    return ray.hit;
}

} // namespace

std::optional<RideCensus> countRideBodies()
{
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (scene == nullptr || director->isTransitionUnderway())
    {
        return std::nullopt;
    }
    const MainScene* layer = nullptr;
    for (engine::Node* child : scene->getChildren())
    {
        if ((layer = dynamic_cast<MainScene*>(child)) != nullptr)
        {
            break;
        }
    }
    if (layer == nullptr || layer->view().world() == nullptr)
    {
        return std::nullopt;
    }
    const MainSceneView ride = layer->view();

    // Not every body of a rig has a picture, so the bodies the ride keeps by name count too.
    std::set<const b2Body*> rigBodies{ride.head(), ride.back(), ride.chassis(), ride.fronttyre(), ride.backtyre()};
    for (const std::unique_ptr<RUBEImageInfo>& info : ride.imageinfos())
    {
        rigBodies.insert(info->body);
    }
    std::set<const b2Body*> monsterBodies{ride.monsmainbody(), ride.monstounge(), ride.monscutter(), ride.monsbody13(),
                                          ride.monsbody1()};
    for (const std::unique_ptr<RUBEImageInfomons>& info : ride.imageinfosmons())
    {
        monsterBodies.insert(info->body);
    }
    rigBodies.erase(nullptr);
    monsterBodies.erase(nullptr);
    // A rig body may have neither (a guard welded to the frame): whatever hangs on the rig by a
    // joint is the rig's too, short of the monster, which a catch welds to the rider.
    std::vector<const b2Body*> open(rigBodies.begin(), rigBodies.end());
    while (!open.empty())
    {
        const b2Body* body = open.back();
        open.pop_back();
        for (const b2JointEdge* edge = body->GetJointList(); edge != nullptr; edge = edge->next)
        {
            const b2Body* other = edge->other;
            if (monsterBodies.count(other) == 0 && !isTerrain(*other) && rigBodies.insert(other).second)
            {
                open.push_back(other);
            }
        }
    }

    RideCensus census;
    census.active = ride.rigready() && ride.rideactive();
    // World coordinates, as the course and the player know them (Box2D's origin moves).
    census.chassisX = ride.chassis() != nullptr ? ride.originshift().toWorld(ride.chassis()->GetPosition()).x : 0.0f;
    census.chassisAngle = ride.chassis() != nullptr ? ride.chassis()->GetAngle() : 0.0f;
    census.chassisY = ride.chassis() != nullptr ? ride.chassis()->GetPosition().y : 0.0f;
    census.groundUnderWheels =
        groundBelow(*ride.world(), ride.fronttyre()) && groundBelow(*ride.world(), ride.backtyre());
    if (ride.monsmainbody() != nullptr)
    {
        const b2Vec2 p = ride.originshift().toWorld(ride.monsmainbody()->GetPosition());
        census.monsterX = p.x;
        census.monsterY = p.y;
        if (layer->getHill() != nullptr)
        {
            if (const std::optional<float> ground =
                    CourseProbe(*layer->getHill()).groundHeightAt(p.x * Hill::kPointsPerMetre))
            {
                census.monsterGroundY = *ground / Hill::kPointsPerMetre;
            }
        }
    }
    for (const b2Body* body = ride.world()->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        ++census.total;
        if (engine::bodyHasTag(*body, Hill::kRoadTag))
        {
            ++census.ground;
        }
        else if (engine::bodyHasTag(*body, Hill::kRoofTag))
        {
            ++census.roof;
        }
        else if (engine::bodyHasTag(*body, Hill::kSpikesTag))
        {
            ++census.spikes;
        }
        else if (engine::bodyHasTag(*body, Hill::kExtendTag))
        {
            ++census.extend;
        }
        else if (rigBodies.count(body) > 0)
        {
            ++census.rig;
        }
        else if (monsterBodies.count(body) > 0)
        {
            ++census.monster;
        }
        else
        {
            ++census.other;
        }
    }
    return census;
}

uint64_t residentKiB()
{
    // statm: total and resident pages, then others.
    std::ifstream statm("/proc/self/statm");
    uint64_t totalPages = 0;
    uint64_t residentPages = 0;
    if (!(statm >> totalPages >> residentPages))
    {
        return 0;
    }
    const long pageSize = sysconf(_SC_PAGESIZE);
    // With 4096-byte pages, 2500 resident pages give 10000 KiB. sysconf returns -1 on failure,
    // which the cast would turn into a huge number.
    return pageSize > 0 ? residentPages * static_cast<uint64_t>(pageSize) / 1024 : 0;
}

} // namespace host
