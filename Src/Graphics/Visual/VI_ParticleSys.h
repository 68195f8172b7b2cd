// The particle-system visual (`CVI_ParticleSys`): places and drives one instance of a shared
// particle-system template in the alpha pass. Every game frame (as a member of the world's
// update list, or when an effect runs it) it moves with the model it is attached to (unless its
// owner placed it, as an effect does at a bone), advances its instance and kills itself when the
// instance has finished; when drawn it writes its sprite particles into the shared particle
// buffer and draws them, or queues them when it is attached to a model. It releases its template
// when deleted. Made only by the world's particle factories. Main thread only.
#pragma once

#include "Graphics/Visual/Visual.h"

#include <memory>
#include <string>

class CParticleMgr;
class CParticleSys;
class CParticleSysInst;

class CVI_ParticleSys final : public CVisual
{
public:
    CVI_ParticleSys();
    // Releases the template and deletes the instance.
    ~CVI_ParticleSys() override;

    // Finds or loads the template and makes the instance, attached to `attach` (a model visual,
    // or null); 1 when the template is missing, else 0.
    int InitFromTemplate(const char* name, CVisual* attach);
    // Resets the instance to the visual's place and joins the world's update list.
    void AddToRenderer();
    // Stops every emitter; particles already out live on.
    void StopEmitting();
    // Builds again from the template's name (a trailing "X" dropped), after a reload.
    void Reload();

    // Expiry, following the parent, the simulation and the end of a finished instance.
    void CheckExpiry() override;
    // Writes the sprite particles into the shared buffer and draws or queues them.
    void PrepareRender() override;
    // Draws the queued particles.
    void Render(uint32_t param) override;

    CParticleSys* Template() const { return m_template; }
    CParticleSysInst* Instance() const { return m_instance.get(); }
    const std::string& Name() const { return m_name; }

private:
    // Deletes the instance and gives the template back to the manager.
    void Release();
    // Moves with the attached visual by as much as it moved since the last frame, unless the
    // owner placed the system itself in between.
    void FollowParent();

    std::string m_name;
    CParticleMgr* m_particles = nullptr;
    TVec3 m_parentSeen; // the attached visual's position at the last frame
    TVec3 m_placedAt;   // the system's position after its last frame
    CParticleSys* m_template = nullptr;
    std::unique_ptr<CParticleSysInst> m_instance;
};
