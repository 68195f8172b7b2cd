// The first battle: a dawn attack across the Morvelle, small enough to learn the game in ten
// minutes. The Axis crosses at Morvelle Bridge 7 to take Varennois; the Allies hold the west
// bank until the British column arrives at noon. A grenadier regiment in the south goes for
// Plaisancelle, which nobody holds: the player must send a battalion there in time.
{
    .NAME		 "First Light"
    .AUTHOR		 "Quenvar"
    .SIZE		 1
    .ONLINE		 TRUE
    .INTRO_TEXT		 "16 December 1944, before dawn. Axis armour has reached the Morvelle at the bridge east of Varennois. Hold the town and the crossing until evening, and watch the south: grenadiers are moving on Plaisancelle. A British column is on its way."
    .ROADS_FILE		 "Roads.DAT"
    
    .TIME_START		 "1944/12/16 - 06:00"
    .END_GAME_DATE		 "1944/12/16 - 18:00"
    .OFFENSIVE_FACTION		 Axis
    .OBJETIVE_POINTS		 40.000000
    .OBJETIVE_POINTS_OFFENSIVE		 120.000000
    .OBJETIVE_POINTS_DEFENSIVE		 -120.000000
    .TIMEOUTS		 2
    .MAXGARRISONS_ALLIES		 1
    .MAXGARRISONS_AXIS		 0
    .ADD_BRIDGE_GUARDIANS		 TRUE
    
    .PLAYING_AREA
    {
        .POS		 ( 80000.0  193000.0 )
        .SIZE		 ( 30000.0  30000.0 )
    }
    
    .GOALS
    (
        ANNIHILATION
        SURRENDER
        POINTS
    )
    
    .CITY_VALUE_POINTS
    (
        // NAME     -     GAME - TACTIC - SUPPLY     -     FACTION
        "Varennois"		 60 30 20 Allies
        "Plaisancelle"		 20 10 10 Allies
        "Pfaffenried"		 20 10 10 Axis
    )
    
    .BASE_CITIES
    (
        {
            .NAME		 "Varennois"
            .PRODUCTION		 10000
            .COUNTRY		 USA
        }
        {
            .NAME		 "Pfaffenried"
            .PRODUCTION		 6000
            .COUNTRY		 GER
        }
    )
    
    .AIRFIELD_DATA
    {
        .Allies
        {
            .NUM_FIGHTERS		 18
            .NUM_BOMBERS		 9
            .NUM_TRANSPORTERS		 9
            .NUM_PARATROOPERS		 1
            .BOMBS_CAPACITY		 72
            .SUPPLIES_CAPACITY		 9000
        }
        .Axis
        {
            .NUM_FIGHTERS		 12
            .NUM_BOMBERS		 6
            .NUM_TRANSPORTERS		 0
            .NUM_PARATROOPERS		 0
            .BOMBS_CAPACITY		 48
            .SUPPLIES_CAPACITY		 0
        }
    }
    
    .DEPLOY_ZONES
    {
        .Allies
        (
            ( 80000.0  193000.0 )
            ( 110000.0  193000.0 )
            ( 91000.0  223000.0 )
            ( 80000.0  223000.0 )
        )
        .Axis
        (
            ( 107000.0  201000.0 )
            ( 110000.0  201000.0 )
            ( 110000.0  223000.0 )
            ( 98000.0  223000.0 )
        )
        .Neutral
        (
            (   0.0    0.0 )
            (   1.0    0.0 )
            (   1.0    1.0 )
            (   0.0    1.0 )
        )
    }
    
    .DEPLOY_FRONTIER
    (
        (
            ( 91000.0  223000.0 )
            ( 110000.0  193000.0 )
            ( 110000.0  201000.0 )
            ( 107000.0  201000.0 )
            ( 98000.0  223000.0 )
        )
    )
    
    .STATS
    (
        "1st Armoured Regiment"
        "1st Infantry Regiment"
    )
    
    .CITY_COUNTRIES
    (
        "Varennois" USA
        "Plaisancelle" USA
        "Pfaffenried" GER
    )
    
    .ARMIES
    (
        {
            .NAME		 "7th Infantry Division"
            .SHORT		 "7 ID"
            .OFFICER		 "Major General Ellis Warrington"
            .UNIT		 "Division_USA"
            .POS		 ( 84000.0  209000.0 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "1st Infantry Regiment"
                    .SHORT		 "1 IR"
                    .OFFICER		 "Colonel James Hadley"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 86000.0  210000.0 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Infantry Battalion"
                            .SHORT		 "1/1"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 93500.0  214500.0 )
                            .ANGLE		 10.000000
                        }
                        {
                            .NAME		 "1st Tank Battalion"
                            .SHORT		 "2/1"
                            .UNIT		 "Batallion_Tank_USA"
                            .POS		 ( 88000.0  211000.0 )
                            .ANGLE		 10.000000
                        }
                        {
                            .NAME		 "1st Field Artillery Battalion"
                            .SHORT		 "3/1"
                            .UNIT		 "Batallion_Artillery_USA"
                            .POS		 ( 84000.0  207000.0 )
                            .ANGLE		 10.000000
                        }
                        {
                            .NAME		 "1st Engineer Battalion"
                            .SHORT		 "4/1"
                            .UNIT		 "Batallion_Engineer_USA"
                            .POS		 ( 96000.0  206000.0 )
                            .ANGLE		 10.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "1st Panzer Division"
            .SHORT		 "1 PzD"
            .OFFICER		 "Generalmajor Harlan Vossmer"
            .UNIT		 "Division_GER"
            .POS		 ( 107500.0  220500.0 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "1st Armoured Regiment"
                    .SHORT		 "1 PzR"
                    .OFFICER		 "Oberst Kurt Lindqvist"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 107000.0  219000.0 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Panzer Battalion"
                            .SHORT		 "I/1"
                            .UNIT		 "Batallion_Tank_GER"
                            .POS		 ( 107700.0  215800.0 )
                            .ANGLE		 190.000000
                            .COMMANDS
                            (
                                MOVE
                                ( 102365.0  214855.0 )
                            )
                        }
                        {
                            .NAME		 "1st Grenadier Battalion"
                            .SHORT		 "II/1"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 105000.0  218500.0 )
                            .ANGLE		 190.000000
                        }
                        {
                            .NAME		 "1st Artillery Battalion"
                            .SHORT		 "III/1"
                            .UNIT		 "Batallion_Artillery_GER"
                            .POS		 ( 106400.0  220400.0 )
                            .ANGLE		 190.000000
                        }
                        {
                            .NAME		 "1st Pioneer Battalion"
                            .SHORT		 "IV/1"
                            .UNIT		 "Batallion_Engineer_GER"
                            .POS		 ( 106000.0  217000.0 )
                            .ANGLE		 190.000000
                        }
                    )
                }
                {
                    .NAME		 "2nd Grenadier Regiment"
                    .SHORT		 "2 GR"
                    .OFFICER		 "Oberst Emil Rautenfeld"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 108800.0  203800.0 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "2nd Grenadier Battalion"
                            .SHORT		 "I/2"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 108400.0  202800.0 )
                            .ANGLE		 200.000000
                        }
                    )
                }
            )
        }
    )
    
    .REINFORCEMENTS
    (
        {
            .REINFORCEMENT_TIME		 "1944/12/16 - 12:00"
            .REINFORCEMENT_TEXT		 "New reinforcements!"
            .NAME		 "Relief Column"
            .SHORT		 "MC"
            .OFFICER		 "Brigadier Arthur Pembury"
            .UNIT		 "Regiment_GB"
            .POS		 ( 84000.0  220950.0 )
            .ANGLE		 0.000000
            .DEPLOYMENT		 VANGUARD
            .CHILDS
            (
                {
                    .NAME		 "1st Rifle Battalion"
                    .SHORT		 "1 RB"
                    .UNIT		 "Batallion_Infantry_GB"
                    .POS		 ( 84440.0  221870.0 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "1st Armoured Squadron"
                    .SHORT		 "1 AS"
                    .UNIT		 "Batallion_Tank_GB"
                    .POS		 ( 83570.0  220080.0 )
                    .ANGLE		 0.000000
                }
            )
        }
    )
}
