#include "charkit/FighterFixture.h"

namespace {

int Read(MatchDevice& device, const StoreKeys::IntKey key) {
    return device.With([&] { return StoreKeys::Read(key); });
}

}  // namespace

TEST_F(FighterTest, ABulletFromOneCharacterLowersTheOthersHitPointsOnce) {
    ASSERT_TRUE(Shoot(ana, bruno));
    Seconds(1.0f, 1.0f);
    for (MatchDevice* device : {a, b}) {
        SCOPED_TRACE(device->app.name());
        EXPECT_FLOAT_EQ(Part<CharacterCombat>(*device, bruno).saude, 100.0f - CharacterCombat::kBulletDamage);
        EXPECT_EQ(Part<CharacterCombat>(*device, bruno).levouhit, 1);
        // The kit's health takes the gun's damage once on every copy too; the shooter is untouched.
        const float damage =
            a->With([&] { return ana.own->GetComponent<sky::WeaponHolder>()->currentGun()->Damage; });
        EXPECT_FLOAT_EQ(Part<sky::CharacterHealth>(*device, bruno).Health, 100.0f - damage);
        EXPECT_FLOAT_EQ(Part<CharacterCombat>(*device, ana).saude, 100.0f);
        EXPECT_FALSE(Part<CharacterCombat>(*device, bruno).dead());
    }
    // The victim's own phone shows where the shot came from: straight ahead.
    EXPECT_EQ(Read(*b, StoreKeys::dano_direcao), 1);
    EXPECT_EQ(Read(*a, StoreKeys::dano_direcao), 0);
}

TEST_F(FighterTest, ADeathWritesThePlaceLowersTheAliveCountCountsTheKillOnceAndDropsOneCrate) {
    int shots = 0;
    while (shots < 20 && !b->With([&] { return Part<CharacterCombat>(*b, bruno).dead(); })) {
        if (Shoot(ana, bruno)) {
            ++shots;
        }
        Seconds(0.3f, 1.0f);
    }
    ASSERT_TRUE(b->With([&] { return Part<CharacterCombat>(*b, bruno).dead(); })) << shots << " shots";
    Seconds(0.5f, 1.0f);
    for (MatchDevice* device : {a, b}) {
        SCOPED_TRACE(device->app.name());
        EXPECT_TRUE(Part<CharacterCombat>(*device, bruno).dead());
        EXPECT_EQ(Read(*device, StoreKeys::totalusers), 29);
        EXPECT_EQ(Read(*device, StoreKeys::alertamorreu), 1);
        EXPECT_EQ(Crates(*device), 1);
        EXPECT_FALSE(Part<CharacterCombat>(*device, ana).dead());
    }
    // The place is the dead hero's own; the kill is the killer's alone.
    EXPECT_EQ(Read(*b, StoreKeys::meurank), 30);
    EXPECT_EQ(Read(*a, StoreKeys::meurank), 0);
    EXPECT_EQ(Read(*a, StoreKeys::matchplayerkill), 1);
    EXPECT_EQ(Read(*b, StoreKeys::matchplayerkill), 0);

    // Many frames later the death was still counted once.
    Seconds(1.0f, 1.0f);
    EXPECT_EQ(Read(*a, StoreKeys::totalusers), 29);
    EXPECT_EQ(Read(*b, StoreKeys::totalusers), 29);
    // Three seconds after the death the owner takes the character out of the room and its phone
    // shows the end scene; the killer's character lives on.
    Seconds(2.5f, 1.0f);
    EXPECT_EQ(b->scene(), "telafinaljogo");
    EXPECT_EQ(a->scene(), kArena);
    EXPECT_EQ(Characters(*a).size(), 1u);
    EXPECT_EQ(Crates(*a), 1);
}
