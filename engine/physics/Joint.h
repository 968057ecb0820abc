#pragma once
// Joints hold this object's Rigidbody to a connected one: the cone-twist joint of shoulders,
// hips, spine and neck and the hinge of elbows and knees. The joint exists in the world while
// both bodies are there; its frames are fixed from the bodies' poses when it is first built.
// Set the frame and limit fields first, then the connected body: that builds the joint.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace kravix {

class PhysicsWorld;
class Rigidbody;

class Joint : public Component {
  public:
    Joint();
    ~Joint() override;

    Rigidbody* connectedBody() const { return connected_.get(); }
    void SetConnectedBody(Rigidbody* body);
    // In this object's frame: where the joint sits and the axis it twists or bends about.
    Vector3 anchor;
    Vector3 axis = Vector3::right();
    // Any direction not along `axis`; fixes the joint's frame around it.
    Vector3 secondaryAxis = Vector3::up();

    // The constraint is in the world now.
    bool isConnected() const { return constraint_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // frameA and frameB: the joint's frame in each body; Bullet twists about x and hinges
    // about z of these frames.
    virtual std::unique_ptr<btTypedConstraint> Build(btRigidBody& a, btRigidBody& b,
                                                     const btTransform& frameA,
                                                     const btTransform& frameB) const = 0;
    // The joint's own basis in this object's frame; hinges put `axis` on z.
    virtual Quaternion FrameRotation() const;

  private:
    friend class PhysicsWorld;
    void Refresh();
    void Release();
    bool Holds(const btRigidBody* body) const;

    Ref<Rigidbody> connected_;
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btTypedConstraint> constraint_;
    btRigidBody* builtA_ = nullptr;
    btRigidBody* builtB_ = nullptr;
    bool framesSet_ = false;
    Vector3 frameBPosition_;
    Quaternion frameBRotation_;
};

// Swing within an elliptic cone and twist about the axis; spans in degrees either side.
class ConeTwistJoint : public Joint {
  public:
    float swingSpan1 = 45.0f;
    float swingSpan2 = 45.0f;
    float twistSpan = 20.0f;

  protected:
    std::unique_ptr<btTypedConstraint> Build(btRigidBody& a, btRigidBody& b,
                                             const btTransform& frameA,
                                             const btTransform& frameB) const override;
};

// Bends about the axis between the two limits, in degrees.
class HingeJoint : public Joint {
  public:
    float lowerLimit = 0.0f;
    float upperLimit = 120.0f;

  protected:
    std::unique_ptr<btTypedConstraint> Build(btRigidBody& a, btRigidBody& b,
                                             const btTransform& frameA,
                                             const btTransform& frameB) const override;
    Quaternion FrameRotation() const override;
};

}  // namespace kravix
