/*
 * Takes a jumper through free fall, open canopy and landing, and checks which objects the rig
 * shows at each stage. The fixture wires the components together in one batch, then the tests run
 * frames and read the rig's counters, drag and active objects. Height drives the first test down
 * to the canopy; from there the ground contact is passed by hand to the detector and the listener
 * switch. The rig's aberto1 goes from 0 in free fall to 1 with the canopy open and 2 after
 * landing.
 */
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "match/ativaraudio.h"
#include "match/checar_solo.h"
#include "match/gerenciasalto.h"
#include "match/parachute.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"

using namespace sky;

namespace {

// A jumper 250 units up over a ground tagged "Ground", with its rig, ground detector, listener switch
// and the rig's objects.
class ParachuteRigTest : public EngineTest {
protected:
    ParachuteRigTest() {
        GameObject& ground = GameObject::Create("Ground");
        ground.SetTag("Ground");
        // With a height of 2 and its centre at -1, the box has its top face at y = 0, so the
        // jumper's height is also its distance above the ground.
        ground.transform().SetPosition({0.0f, -1.0f, 0.0f});
        ground.AddComponent<BoxCollider>().SetSize({2000.0f, 2.0f, 2000.0f});

        // The objects are created, linked and given their starting active states before EndBatch,
        // so the rig is complete by the first frame.
        app.world().BeginBatch();
        GameObject& holder = GameObject::Create("Aircraft");
        jumper = &GameObject::Create("Jumper");
        jumper->transform().SetParent(&holder.transform(), false);
        jumper->transform().SetLocalPosition({0.0f, 250.0f, 0.0f});
        jumper->AddComponent<Rigidbody>();
        jumper->AddComponent<BoxCollider>().SetSize({0.6f, 1.8f, 0.6f});
        GameObject& feet = GameObject::Create("Feet");
        feet.transform().SetParent(&jumper->transform(), false);
        // The sphere spans 0.7 to 1.3 below the jumper's centre while the body's box ends at 0.9,
        // so the detector reaches the ground before the body does.
        feet.transform().SetLocalPosition({0.0f, -1.0f, 0.0f});
        SphereCollider& detector = feet.AddComponent<SphereCollider>();
        detector.SetRadius(0.3f);
        detector.SetIsTrigger(true);
        solo = &feet.AddComponent<checar_solo>();
        listener = &feet.AddComponent<AudioListener>();
        feet.AddComponent<ativaraudio>().cameraaudio = listener;
        jumper->AddComponent<gerenciasalto>().matriz = jumper;

        rig = &jumper->AddComponent<parachute>();
        rig->controlador = jumper;
        // Links the detector to the rig: the landing test hands a contact to solo and then reads
        // the result on rig.
        solo->teste1 = rig;
        for (const char* name :
             {"boneco1", "boneco2", "cameravoo", "cameraparachute", "cameramestre", "iconpular",
              "iconparachute", "botao", "seguidor", "pacoteSalto", "pacotegameplay"}) {
            objects[name] = &GameObject::Create(name);
        }
        rig->boneco1 = objects["boneco1"];
        rig->boneco2 = objects["boneco2"];
        rig->cameravoo = objects["cameravoo"];
        rig->cameraparachute = objects["cameraparachute"];
        rig->cameramestre = objects["cameramestre"];
        rig->iconpular = objects["iconpular"];
        rig->iconparachute = objects["iconparachute"];
        rig->botaoabrirparachute = objects["botao"];
        rig->seguidor = objects["seguidor"];
        rig->pacoteSalto = objects["pacoteSalto"];
        rig->pacotegameplay = objects["pacotegameplay"];
        rig->kmtx = &GameObject::Create("kmtx").AddComponent<Text>();
        // These belong to later stages. The parachute icon isn't among them, so finding it off
        // after two frames shows that the rig hid it.
        for (const char* name : {"boneco2", "cameraparachute", "cameramestre", "botao", "pacotegameplay"}) {
            objects[name]->SetActive(false);
        }
        app.world().EndBatch();
    }

    // The name must be one of the keys filled in by the constructor; another would insert a null
    // pointer and then dereference it.
    bool On(const char* name) { return objects[name]->activeSelf(); }
    // Local height equals world height both under the holder, which stands at the origin, and
    // after the jump, when there is no parent.
    float Height() const { return jumper->transform().localPosition().y; }

    GameObject* jumper = nullptr;
    parachute* rig = nullptr;
    checar_solo* solo = nullptr;
    AudioListener* listener = nullptr;
    std::map<std::string, GameObject*> objects;
};

TEST_F(ParachuteRigTest, FreeFallTheButtonAtTwoHundredTheCanopyAtOneThirtyAndTheLanding) {
    Frames(2);
    EXPECT_EQ(jumper->transform().parent(), nullptr) << "the jump leaves its holder where it stands";
    EXPECT_FALSE(listener->enabled());
    EXPECT_TRUE(On("iconpular"));
    EXPECT_FALSE(On("iconparachute"));
    EXPECT_EQ(rig->kmtx->text(), "250 km");

    // Forward at 16 units a second.
    const float z0 = jumper->transform().position().z;
    // Fifty frames make one second here, so the jumper moves 0.32 units a frame and the tolerance
    // is about a frame and a half.
    Frames(50);
    EXPECT_NEAR(jumper->transform().position().z - z0, 16.0f, 0.5f);

    // Stops a full unit below the 200 mark, then one more frame gives the rig time to react to the
    // height.
    while (Height() >= 199.0f) {
        Frames(1);
    }
    Frames(1);
    EXPECT_TRUE(On("botao"));
    EXPECT_TRUE(On("iconparachute"));
    EXPECT_FALSE(On("iconpular"));
    // Passing 200 only offers the button; the canopy stays closed until it is used or the jumper
    // falls below 130.
    EXPECT_EQ(rig->aberto1, 0);

    while (Height() >= 129.5f) {
        Frames(1);
    }
    Frames(1);
    EXPECT_EQ(rig->aberto1, 1) << "open by itself below 130";
    EXPECT_EQ(rig->pode, 1);
    EXPECT_FLOAT_EQ(rig->rb->drag(), 6.0f);
    EXPECT_FALSE(On("boneco1"));
    EXPECT_TRUE(On("boneco2"));
    EXPECT_TRUE(On("cameraparachute"));
    EXPECT_FALSE(On("botao"));

    // The detector meets the ground (its contact is the engine's to find; here it is handed over).
    GameObject& ground = *GameObject::Find("Ground");
    // Has a collider but not the "Ground" tag, so the detector must ignore its contact.
    GameObject::Create("NotGround").AddComponent<BoxCollider>();
    solo->OnTriggerEnter(*GameObject::Find("NotGround")->GetComponent<BoxCollider>());
    EXPECT_EQ(solo->numero, 0) << "only the ground lands";
    solo->OnTriggerEnter(*ground.GetComponent<BoxCollider>());
    ASSERT_EQ(solo->numero, 1);
    // The listener switch is a separate component on the same feet object, so it needs the contact
    // handed to it as well.
    listener->gameObject().GetComponent<ativaraudio>()->OnTriggerEnter(*ground.GetComponent<BoxCollider>());
    EXPECT_TRUE(listener->enabled());
    EXPECT_EQ(rig->aberto1, 2);
    EXPECT_EQ(rig->pode, 2);
    EXPECT_TRUE(On("cameramestre"));
    EXPECT_FALSE(On("boneco2"));
    EXPECT_FALSE(On("pacoteSalto"));
    EXPECT_TRUE(On("pacotegameplay"));
    // Still drifting forward until it is switched off 3 seconds later.
    const float z1 = jumper->transform().position().z;
    // Two seconds at 16 units a second give about 32 units, and the jumper must still be active.
    Frames(100);
    EXPECT_GT(jumper->transform().position().z - z1, 30.0f);
    EXPECT_TRUE(jumper->activeSelf());
    // Brings the total to 155 frames, or 3.1 seconds, just past the switch-off.
    Frames(55);
    EXPECT_FALSE(jumper->activeSelf());
    EXPECT_FALSE(On("seguidor"));
}

TEST_F(ParachuteRigTest, TheButtonOpensItAndTheCanopyNeverOpensTwice) {
    Frames(2);
    // Called near 250, far above the automatic height, so only the call can have opened the
    // canopy. The counters are read before another frame runs, so they must change within the
    // call.
    rig->abrir_paraquedas();
    EXPECT_EQ(rig->aberto1, 1);
    EXPECT_EQ(rig->pode, 1);
    EXPECT_TRUE(On("boneco2"));
    Frames(1);
    EXPECT_FALSE(On("botao"));
    // A second opening must leave both the drag and the counter as the first one set them.
    rig->abrir();
    EXPECT_FLOAT_EQ(rig->rb->drag(), 6.0f);
    EXPECT_EQ(rig->aberto1, 1);
}

}  // namespace
