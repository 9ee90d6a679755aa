/*
 * Plays out fights between two phones in one room and checks what each phone ends up with: hit
 * points, the counters in its store, crates and scenes. Ana's shots, a pick-up event, a trigger
 * volume or a directly written field start the action. The clock is then stepped so that it
 * crosses the room, and both phones are read. A character carries two separate healths, saude in
 * CharacterCombat and Health in the kit's CharacterHealth, and the tests keep them apart. Store
 * values belong to one phone, so each read or write has to run inside that device's With.
 */
#include "charkit/FighterFixture.h"
#include "core/zk_EventHandler.h"

namespace {

// The key is looked up in the store of whichever device is running, so the same key can give
// different answers for the two phones.
int Read(MatchDevice& device, const StoreKeys::IntKey key) {
    return device.With([&] { return StoreKeys::Read(key); });
}

}  // namespace

TEST_F(FighterTest, ABulletFromOneCharacterLowersTheOthersHitPointsOnce) {
    // The fixture's default weapon, index 2, aimed at Bruno 10 m away.
    ASSERT_TRUE(Shoot(ana, bruno));
    Seconds(1.0f, 1.0f);
    for (MatchDevice* device : {a, b}) {
        SCOPED_TRACE(device->app.name());
        // One bullet costs saude a fixed amount, while the kit's health below loses the gun's own
        // Damage. A bullet counted both locally and from the network would show here as a double
        // loss.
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
    // Only shots that really fired are counted. Death is read on Bruno's own phone, between steps
    // of 0.3 s.
    while (shots < 20 && !b->With([&] { return Part<CharacterCombat>(*b, bruno).dead(); })) {
        if (Shoot(ana, bruno)) {
            ++shots;
        }
        Seconds(0.3f, 1.0f);
    }
    // The loop also ends after 20 shots, so this tells a death from a lack of one before anything
    // is checked about it.
    ASSERT_TRUE(b->With([&] { return Part<CharacterCombat>(*b, bruno).dead(); })) << shots << " shots";
    Seconds(0.5f, 1.0f);
    for (MatchDevice* device : {a, b}) {
        SCOPED_TRACE(device->app.name());
        EXPECT_TRUE(Part<CharacterCombat>(*device, bruno).dead());
        // A match starts with 30 alive, so one death leaves 29 on each phone.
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
    // The hit points stay spent frame after frame, so a death handled again on each frame would
    // have pulled this well below 29.
    EXPECT_EQ(Read(*a, StoreKeys::totalusers), 29);
    EXPECT_EQ(Read(*b, StoreKeys::totalusers), 29);
    // Three seconds after the death the owner takes the character out of the room and its phone
    // shows the end scene; the killer's character lives on.
    Seconds(2.5f, 1.0f);
    // At least 0.5 + 1.0 + 2.5 = 4 s have passed since the death, which clears the three-second
    // delay.
    EXPECT_EQ(b->scene(), "telafinaljogo");
    EXPECT_EQ(a->scene(), kArena);
    EXPECT_EQ(Characters(*a).size(), 1u);
    EXPECT_EQ(Crates(*a), 1);
}

TEST_F(FighterTest, TwentyBulletsTakeHitPointsToNothingAndTheDeathRunsOnceUnlessTheCharacterMayNotDie) {
    for (MatchDevice* device : {a, b}) {
        device->With([&] {
            // Only the bullets' own hit points count here.
            Part<sky::CharacterHealth>(*device, bruno).TakesDamage = false;
            // While podemorrer is 1 the character cannot die, however low saude falls; setting it
            // back to 0 further down lets the death through.
            Part<CharacterCombat>(*device, bruno).podemorrer = 1;
            return 0;
        });
    }
    int shots = 0;
    // The gun may refuse a try, so tries and shots are counted apart. The limit of 80 tries at 0.2
    // s each gives 16 s for 22 shots.
    for (int tries = 0; tries < 80 && shots < 22; ++tries) {
        shots += Shoot(ana, bruno, 5) ? 1 : 0;
        Seconds(0.2f, 1.0f);
        // Twenty hits have to spend all 100 points, so each bullet takes at least 5. This block
        // can run again when the next try is refused, which does no harm as saude is still 0.
        if (shots == 20) {
            for (MatchDevice* device : {a, b}) {
                EXPECT_FLOAT_EQ(Part<CharacterCombat>(*device, bruno).saude, 0.0f) << device->app.name();
            }
        }
    }
    // Two shots go beyond the twentieth on purpose: hits on spent points must not start a death
    // while it is barred.
    ASSERT_EQ(shots, 22);
    Seconds(0.5f, 1.0f);
    for (MatchDevice* device : {a, b}) {
        SCOPED_TRACE(device->app.name());
        EXPECT_FALSE(Part<CharacterCombat>(*device, bruno).dead());
        EXPECT_EQ(Read(*device, StoreKeys::totalusers), 30);
        device->With([&] {
            // Nothing else changes here, so the death that follows comes from the spent saude
            // alone and not from a new bullet.
            Part<CharacterCombat>(*device, bruno).podemorrer = 0;
            return 0;
        });
    }
    // Every frame now finds the hit points spent: the death is counted once all the same.
    Seconds(1.0f, 1.0f);
    for (MatchDevice* device : {a, b}) {
        SCOPED_TRACE(device->app.name());
        EXPECT_TRUE(Part<CharacterCombat>(*device, bruno).dead());
        EXPECT_EQ(Read(*device, StoreKeys::totalusers), 29);
        EXPECT_EQ(Read(*device, StoreKeys::matchplayerkill), 0) << "no human was named the killer";
        EXPECT_EQ(Crates(*device), 1);
    }
}

// Three things rule a killer out: a null object, the Bot tag, and a CharacterCombat with tipobot
// set. A player counts as human on any phone, as the owner's object or as a copy.
TEST_F(FighterTest, AHumanKillerIsACharacterNoAIDrivesWhateverItsName) {
    a->With([&] {
        EXPECT_TRUE(CharacterHealing::IsHumanKiller(ana.own)) << ana.own->name();
        EXPECT_TRUE(CharacterHealing::IsHumanKiller(On(*a, bruno))) << "another phone's player";
        EXPECT_FALSE(CharacterHealing::IsHumanKiller(nullptr));
        sky::GameObject& tagged = sky::GameObject::Create("person_on_1");
        tagged.SetTag("Bot");
        EXPECT_FALSE(CharacterHealing::IsHumanKiller(&tagged));
        sky::GameObject& bot = sky::GameObject::Create("person_on_2");
        // This one has no tag, so tipobot alone must be enough.
        bot.AddComponent<CharacterCombat>().tipobot = 1;
        EXPECT_FALSE(CharacterHealing::IsHumanKiller(&bot));
        return 0;
    });
}

TEST_F(FighterTest, AHealAfterAHealRunsInFullAndAHitEndsOne) {
    sky::CharacterHealth& health = Part<sky::CharacterHealth>(*b, bruno);
    // Starts a heal as the game sees it: curando set to 1 in the store of Bruno's phone. Health is
    // set first, so the gain can be measured from a known value.
    const auto heal = [&](const float from) {
        b->With([&] {
            health.Health = from;
            StoreKeys::Write(StoreKeys::curando, 1);
            return 0;
        });
    };
    const auto curando = [&] { return Read(*b, StoreKeys::curando); };
    heal(40.0f);
    Seconds(2.5f, 1.0f);
    EXPECT_EQ(curando(), 1);
    // The heal gives 10 points a second: 40 + 25 after 2.5 s, and 90 after the full five. The
    // tolerance of 1 point equals a tenth of a second of healing.
    EXPECT_NEAR(health.Health, 65.0f, 1.0f);
    Seconds(2.7f, 1.0f);
    EXPECT_EQ(curando(), 0) << "a heal lasts five seconds";
    EXPECT_NEAR(health.Health, 90.0f, 1.0f);

    Seconds(0.5f, 1.0f);
    heal(30.0f);
    // Stops shortly before the second heal is due to end. At 5.2 s it must be over, with 30 + 50 =
    // 80.
    Seconds(4.5f, 1.0f);
    EXPECT_EQ(curando(), 1) << "the first heal's end does not cut the second";
    Seconds(0.7f, 1.0f);
    EXPECT_EQ(curando(), 0);
    EXPECT_NEAR(health.Health, 80.0f, 1.0f);
    EXPECT_EQ(Read(*a, StoreKeys::curando), 0) << "only the healing player's phone keeps the heal";

    heal(50.0f);
    Seconds(1.0f, 1.0f);
    ASSERT_TRUE(Shoot(ana, bruno));
    Seconds(0.3f, 1.0f);
    EXPECT_EQ(curando(), 0) << "a hit ends the heal";
    // Taken once the flag is down. A heal still running would add about 10 points in the next
    // second.
    const float after = health.Health;
    Seconds(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(health.Health, after);
}

// A medical kit walked over heals the local player's character, up to its maximum, and no other.
TEST_F(FighterTest, AMedicalKitHealsTheLocalPlayersCharacterOnly) {
    sky::CharacterHealth& own = Part<sky::CharacterHealth>(*b, bruno);
    sky::CharacterHealth& copy = Part<sky::CharacterHealth>(*a, bruno);
    b->With([&] {
        own.Health = 40.0f;
        return 0;
    });
    Seconds(0.5f, 1.0f);
    // Read after half a second, so that the 40 set on Bruno's phone has had time to reach the copy
    // on Ana's.
    const float copyBefore = copy.Health;
    // On Ana's phone the local player is Ana, so this event must leave Bruno's copy there alone.
    // No tick runs from here to the last check, so the stream cannot change the copy either.
    a->With([] {
        zk_EventHandler::PickUpEvent(25);
        return 0;
    });
    b->With([] {
        zk_EventHandler::PickUpEvent(25);
        return 0;
    });
    EXPECT_FLOAT_EQ(own.Health, 65.0f);
    b->With([] {
        zk_EventHandler::PickUpEvent(80);
        return 0;
    });
    // 65 + 80 would be 145; the gain stops at the maximum.
    EXPECT_FLOAT_EQ(own.Health, own.MaxHealth);
    EXPECT_FLOAT_EQ(copy.Health, copyBefore) << "another phone's kit is not this character's";
}

TEST_F(FighterTest, ABotsDeathIsCountedOnEveryPhoneButItsCountAndCrateAreTheMasters) {
    // Ana's phone entered the room first, as its master, and creates the bot as a room object.
    sky::GameObject* bot = a->With([&] {
        return a->client().InstantiateRoomObject("Bot01", {-90.0f, kGroundY, -223.0f},
                                                 sky::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    });
    ASSERT_NE(bot, nullptr);
    // Wrapping the bot as a Fighter lets Part and On find it on either phone by its view id.
    const Fighter robot{a, bot};
    ASSERT_TRUE(TickUntil([&] { return On(*b, robot) != nullptr; }));
    Seconds(0.5f, 1.0f);
    for (MatchDevice* device : {a, b}) {
        // Both phones get the same starting number, so it shows afterwards which of them took one
        // off.
        device->SetStore("botslive", 8);
        device->With([&] {
            // Written on both phones, so each finds the death from its own copy of the bot.
            Part<CharacterCombat>(*device, robot).saude = 0.0f;
            return 0;
        });
    }
    Seconds(0.5f, 1.0f);
    for (MatchDevice* device : {a, b}) {
        SCOPED_TRACE(device->app.name());
        EXPECT_TRUE(Part<CharacterCombat>(*device, robot).dead());
        EXPECT_EQ(Read(*device, StoreKeys::totalusers), 29);
        EXPECT_EQ(Read(*device, StoreKeys::meurank), 0) << "a bot's place is no one's";
        EXPECT_EQ(Crates(*device), 1);
    }
    // Only the master lowers botslive, from 8 to 7; totalusers above went down on both.
    EXPECT_EQ(Read(*a, StoreKeys::botslive), 7);
    EXPECT_EQ(Read(*b, StoreKeys::botslive), 8);
    // Three seconds on its master takes it out of the room; both players live on.
    Seconds(3.0f, 1.0f);
    for (MatchDevice* device : {a, b}) {
        EXPECT_EQ(Characters(*device).size(), 2u) << device->app.name();
    }
}

TEST_F(FighterTest, TheZoneVolumesCostHealthAndShowTheDangerOnlyToTheirOwnPlayer) {
    // Gives Bruno's character on the given phone its own indicator, hidden at first, so that being
    // active can only mean the zone switched it on.
    const auto indicator = [&](MatchDevice& device) {
        return device.With([&] {
            sky::GameObject& shown = sky::GameObject::Create("ZonaPerigo");
            shown.SetActive(false);
            CharacterHealing& healing = Part<CharacterHealing>(device, bruno);
            healing.tipoonline = 1;
            healing.zonaperigo = shown;
            return &shown;
        });
    };
    sky::GameObject* danger = indicator(*b);
    sky::GameObject* copyDanger = indicator(*a);
    // Each phone has its own scene and finds its own trigger contacts, so the volume is built on
    // both.
    const auto volume = [&](const char* tag, const float z) {
        for (MatchDevice* device : {a, b}) {
            device->With([&] {
                sky::GameObject& zone = sky::GameObject::Create(tag);
                zone.SetTag(tag);
                zone.transform().SetPosition({-100.0f, kGroundY + 1.0f, z});
                sky::BoxCollider& box = zone.AddComponent<sky::BoxCollider>();
                box.SetSize({3.0f, 3.0f, 1.0f});
                box.SetIsTrigger(true);
                return 0;
            });
        }
    };
    // Bruno walks into the zone's wall, then through the safe side's.
    volume("zonamorte1", -219.0f);
    // The boxes are 1 m deep along z. Walking from z -218 towards lower z, Bruno meets the zone at
    // -218.5, leaves it at -219.5 and reaches the safe side at -220.5, so he is never in both
    // boxes at once.
    volume("zonalivre", -221.0f);
    b->With([&] {
        Part<sky::ThirdPersonInput>(*b, bruno).Source = sky::ThirdPersonInput::InputSource::Script;
        return 0;
    });
    bool shown = false;
    // Movement is injected anew before each tick, and the loop stops as soon as the indicator
    // shows. At 20 ms a tick the limit is 3 s of walking.
    for (int i = 0; i < 150 && !shown; ++i) {
        b->With([&] {
            Part<sky::ThirdPersonInput>(*b, bruno).InjectMovement({0.0f, 0.0f, -1.0f});
            return 0;
        });
        Ticks(1);
        shown = danger->activeSelf();
    }
    ASSERT_TRUE(shown) << "the danger indicator shows in the zone's wall";
    // Exactly one charge on entering, not one for each tick spent inside.
    EXPECT_FLOAT_EQ(Part<sky::CharacterHealth>(*b, bruno).Health, 100.0f - CharacterHealing::kZoneDamage);
    EXPECT_FALSE(copyDanger->activeSelf()) << "another phone shows no danger for a player not its own";
    for (int i = 0; i < 150 && danger->activeSelf(); ++i) {
        b->With([&] {
            Part<sky::ThirdPersonInput>(*b, bruno).InjectMovement({0.0f, 0.0f, -1.0f});
            return 0;
        });
        Ticks(1);
    }
    EXPECT_FALSE(danger->activeSelf()) << "and goes on the safe side";
    Seconds(1.0f, 1.0f);
    // Read after Bruno has left both walls and the stream has had a second, so it also shows that
    // the way out cost nothing more.
    EXPECT_FLOAT_EQ(Part<sky::CharacterHealth>(*a, bruno).Health, 100.0f - CharacterHealing::kZoneDamage)
        << "the other phone's copy lost the same";
    EXPECT_FALSE(Part<CharacterCombat>(*b, bruno).dead());
}

TEST_F(FighterTest, APlayersGunReloadsFromTheBackpacksRoundsOfItsType) {
    // The number in the key is the round type; the rifle fired below has kit index 5 and draws on
    // these rounds.
    a->SetStore("balas2", 25);
    int shots = 0;
    for (int tries = 0; tries < 20 && shots < 3; ++tries) {
        shots += Shoot(ana, bruno, 5) ? 1 : 0;
        Seconds(0.2f, 1.0f);
    }
    ASSERT_EQ(shots, 3);
    sky::Gun& rifle = *a->With([&] { return ana.own->GetComponent<sky::WeaponHolder>()->currentGun(); });
    // Firing empties the magazine only. The reserve stays at 25 until a reload.
    EXPECT_EQ(rifle.BulletInventory, 25) << "the reserve is the backpack's rifle rounds";
    a->With([&] { return rifle.Reload(); });
    Seconds(rifle.ReloadTime + 0.2f, 1.0f);
    EXPECT_EQ(rifle.LoadedBullets, rifle.MagazineSize);
    // Filling the magazine takes back the three rounds fired, and they come out of the backpack:
    // 25 - 3 = 22.
    EXPECT_EQ(Read(*a, StoreKeys::IntKey{"balas2"}), 22);
    EXPECT_EQ(Read(*b, StoreKeys::IntKey{"balas2"}), 0) << "the other phone's backpack is its own";
}

TEST_F(FighterTest, ABotInTheDeathZoneDiesAndAPlayerThereDoesNot) {
    sky::GameObject* bot = a->With([&] {
        return a->client().InstantiateRoomObject("Bot02", {-90.0f, kGroundY, -218.0f},
                                                 sky::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    });
    ASSERT_NE(bot, nullptr);
    const Fighter robot{a, bot};
    ASSERT_TRUE(TickUntil([&] { return On(*b, robot) != nullptr; }));
    // The bot settles on both phones before the zone exists, so its death can only come from the
    // zone.
    Seconds(0.5f, 1.0f);
    // The death zone spans both the bot and Bruno.
    for (MatchDevice* device : {a, b}) {
        device->With([&] {
            sky::GameObject& zone = sky::GameObject::Create("DeathZone");
            zone.SetTag("zonamorte");
            zone.transform().SetPosition({-95.0f, kGroundY + 1.0f, -218.0f});
            sky::BoxCollider& box = zone.AddComponent<sky::BoxCollider>();
            // Centred on x -95 and 14 m wide, the box covers -102 to -88, which takes in Bruno at
            // -100 and the bot at -90. Along z it covers -220 to -216, so Ana at -228 stays
            // outside.
            box.SetSize({14.0f, 4.0f, 4.0f});
            box.SetIsTrigger(true);
            return 0;
        });
    }
    Seconds(1.0f, 1.0f);
    for (MatchDevice* device : {a, b}) {
        SCOPED_TRACE(device->app.name());
        EXPECT_TRUE(Part<CharacterCombat>(*device, robot).dead());
        EXPECT_FALSE(Part<CharacterCombat>(*device, bruno).dead());
        // One death out of 30. A lower number would mean the bot was counted twice or a player
        // died too.
        EXPECT_EQ(Read(*device, StoreKeys::totalusers), 29);
    }
}
