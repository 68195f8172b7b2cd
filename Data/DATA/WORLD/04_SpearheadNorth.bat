// A panzer division comes down from the northern ridge above Marlinne to break the American
// line at Oberhalden and reach Pellemont before the armour in reserve can stop it.
// In the south a grenadier regiment with pioneers holds the young Velbach below its source,
// where the pioneers can throw a temporary bridge across the water.
// The playing area's southern edge stops just north of the American village Hirschwende, 30 km
// west of the river, so the computer does not call the pioneers away from their bridge to take it.
{
    .NAME		 "Spearhead North"
    .AUTHOR		 "Quenvar"
    .SIZE		 1
    .ONLINE		 TRUE
    .INTRO_TEXT		 "20 December 1944. On the wooded ridge north of Marlinne an Axis panzer division has gathered for a thrust to the west. One American infantry division holds the line from Malvoisine to Pellemont. Keep Pellemont and Malvoisine for three days; armour will come up on the second morning."
    .ROADS_FILE		 "Roads.DAT"
    
    .TIME_START		 "1944/12/20 - 06:00"
    .END_GAME_DATE		 "1944/12/22 - 18:00"
    .OFFENSIVE_FACTION		 Axis
    .OBJETIVE_POINTS		 40.000000
    .OBJETIVE_POINTS_OFFENSIVE		 150.000000
    .OBJETIVE_POINTS_DEFENSIVE		 -150.000000
    .TIMEOUTS		 2
    .MAXGARRISONS_ALLIES		 2
    .MAXGARRISONS_AXIS		 1
    .ADD_BRIDGE_GUARDIANS		 TRUE
    
    .PLAYING_AREA
    {
        .POS		 ( 140000.0 290500.0 )
        .SIZE		 ( 80000.0 94500.0 )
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
        "Pellemont"		 60 30 20 Allies
        "Malvoisine"		 20 10 10 Allies
        "Oberhalden"		 20 10 10 Allies
        "Marlinne"		 60 30 30 Axis
        "Altenreith"		 10 10 5 Axis
    )
    
    .BASE_CITIES
    (
        {
            .NAME		 "Pellemont"
            .PRODUCTION		 10000
            .COUNTRY		 USA
        }
        {
            .NAME		 "Marlinne"
            .PRODUCTION		 12000
            .COUNTRY		 GER
        }
    )
    
    .AIRFIELD_DATA
    {
        .Allies
        {
            .NUM_FIGHTERS		 27
            .NUM_BOMBERS		 18
            .NUM_TRANSPORTERS		 9
            .NUM_PARATROOPERS		 0
            .BOMBS_CAPACITY		 144
            .SUPPLIES_CAPACITY		 9000
        }
        .Axis
        {
            .NUM_FIGHTERS		 18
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
            ( 140000.0 290000.0 )
            ( 174000.0 290000.0 )
            ( 174000.0 385000.0 )
            ( 140000.0 385000.0 )
        )
        .Axis
        (
            ( 192000.0 290000.0 )
            ( 220000.0 290000.0 )
            ( 220000.0 385000.0 )
            ( 192000.0 385000.0 )
        )
        .Neutral
        (
            (   0.0   0.0 )
            (   1.0   0.0 )
            (   1.0   1.0 )
            (   0.0   1.0 )
        )
    }
    
    .DEPLOY_FRONTIER
    (
        (
            ( 174000.0 290000.0 )
            ( 186000.0 330000.0 )
            ( 178000.0 385000.0 )
        )
        (
            ( 192000.0 290000.0 )
            ( 188000.0 340000.0 )
            ( 192000.0 385000.0 )
        )
    )
    
    .OBJECTIVE_LINES
    (
        {
            .POS_START		 ( 205000.0 360000.0 )
            .POS_END		 ( 153000.0 372000.0 )
            .FACTION		 Axis
        }
    )
    
    .STATS
    (
        "640th Infantry Regiment"
        "Panzer Regiment Rothmarsch"
    )
    
    .CITY_COUNTRIES
    (
        "Pellemont" USA
        "Malvoisine" USA
        "Oberhalden" USA
        "Marlinne" GER
        "Altenreith" GER
    )
    
    .ARMIES
    (
        {
            .NAME		 "126th Infantry Division"
            .SHORT		 "126 ID"
            .OFFICER		 "Major General Lester Oakley"
            .UNIT		 "Division_USA"
            .POS		 ( 152636.7 361035.2 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "640th Infantry Regiment"
                    .SHORT		 "640 IR"
                    .OFFICER		 "Colonel Howard Whitcombe"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 148730.5 368066.4 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Infantry Battalion, 640th Infantry Regiment"
                            .SHORT		 "1/640IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 150097.7 366308.6 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Infantry Battalion, 640th Infantry Regiment"
                            .SHORT		 "2/640IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 150097.7 368066.4 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Tank Destroyer Battalion, 640th Infantry Regiment"
                            .SHORT		 "3/640IR"
                            .UNIT		 "Batallion_Support_USA"
                            .POS		 ( 150097.7 369628.9 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Artillery Battalion, 640th Infantry Regiment"
                            .SHORT		 "4/640IR"
                            .UNIT		 "Batallion_Artillery_USA"
                            .POS		 ( 147363.3 368066.4 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "641st Infantry Regiment"
                    .SHORT		 "641 IR"
                    .OFFICER		 "Colonel Clifford Eckhart"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 166894.5 350097.7 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Infantry Battalion, 641st Infantry Regiment"
                            .SHORT		 "1/641IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 168066.4 348339.8 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Engineer Battalion, 641st Infantry Regiment"
                            .SHORT		 "2/641IR"
                            .UNIT		 "Batallion_Engineer_USA"
                            .POS		 ( 168066.4 350097.7 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Tank Destroyer Battalion, 641st Infantry Regiment"
                            .SHORT		 "3/641IR"
                            .UNIT		 "Batallion_Support_USA"
                            .POS		 ( 168066.4 351660.2 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Artillery Battalion, 641st Infantry Regiment"
                            .SHORT		 "4/641IR"
                            .UNIT		 "Batallion_Artillery_USA"
                            .POS		 ( 167675.8 350683.6 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "Panzer Division Felsenried"
            .SHORT		 "PzD Fels"
            .OFFICER		 "Generalmajor Helmfried Eisenhardt"
            .UNIT		 "Division_GER"
            .POS		 ( 211035.2 350097.7 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "Panzer Regiment Rothmarsch"
                    .SHORT		 "PzR Roth"
                    .OFFICER		 "Oberst Reinhold Holzinger"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 208105.5 362011.7 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "I Panzer Battalion Rothmarsch"
                            .SHORT		 "I/PzRRoth"
                            .UNIT		 "Batallion_Tank_GER"
                            .POS		 ( 206933.6 363769.5 )
                            .ANGLE		 180.000000
                            .COMMANDS
                            (
                                MOVE
                                ( 183000.0 359000.0 )
                            )
                        }
                        {
                            .NAME		 "II Panzer Battalion Rothmarsch"
                            .SHORT		 "II/PzRRoth"
                            .UNIT		 "Batallion_Tank_GER"
                            .POS		 ( 206933.6 362011.7 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzergrenadier Battalion Rothmarsch"
                            .SHORT		 "III/PzRRoth"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 206933.6 360253.9 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Self-Propelled Artillery Battalion Rothmarsch"
                            .SHORT		 "IV/PzRRoth"
                            .UNIT		 "Batallion_MotoArtillery_GER"
                            .POS		 ( 209668.0 362011.7 )
                            .ANGLE		 180.000000
                        }
                    )
                }
                {
                    .NAME		 "Panzer Regiment Dornweiler"
                    .SHORT		 "PzR Dorn"
                    .OFFICER		 "Oberst Eberhard Ravensfeld"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 206543.0 339941.4 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Panzergrenadier Battalion Dornweiler"
                            .SHORT		 "I/PzRDorn"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 206543.0 342285.1 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Panzergrenadier Battalion Dornweiler"
                            .SHORT		 "II/PzRDorn"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 206152.3 342089.9 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Reconnaissance Battalion Dornweiler"
                            .SHORT		 "III/PzRDorn"
                            .UNIT		 "Batallion_LightTank_GER"
                            .POS		 ( 203027.4 337207.0 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Panzerjaeger Battalion Dornweiler"
                            .SHORT		 "IV/PzRDorn"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 203222.6 337011.8 )
                            .ANGLE		 180.000000
                        }
                    )
                }
                {
                    .NAME		 "Grenadier Regiment Haldenbach"
                    .SHORT		 "GR Hald"
                    .OFFICER		 "Oberst Konrad Weilheimer"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 206000.0 293500.0 )
                    .ANGLE		 90.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Pionier Battalion Haldenbach"
                            .SHORT		 "I/GRHald"
                            .UNIT		 "Batallion_Engineer_GER"
                            .POS		 ( 206450.0 293000.0 )
                            .ANGLE		 90.000000
                        }
                        {
                            .NAME		 "II Grenadier Battalion Haldenbach"
                            .SHORT		 "II/GRHald"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 206300.0 293262.0 )
                            .ANGLE		 90.000000
                        }
                    )
                }
            )
        }
    )
    
    .REINFORCEMENTS
    (
        {
            .REINFORCEMENT_TIME		 "1944/12/21 - 08:00"
            .REINFORCEMENT_TEXT		 "New reinforcements!"
            .NAME		 "Combat Command A"
            .SHORT		 "CCA"
            .OFFICER		 "Colonel Milton Pettigrew"
            .UNIT		 "Regiment_USA"
            .POS		 ( 158886.7 317089.8 )
            .ANGLE		 0.000000
            .DEPLOYMENT		 VANGUARD
            .CHILDS
            (
                {
                    .NAME		 "1st Tank Battalion, Combat Command A"
                    .SHORT		 "1/CCA"
                    .UNIT		 "Batallion_Tank_USA"
                    .POS		 ( 160058.6 315332.0 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "2nd Tank Battalion, Combat Command A"
                    .SHORT		 "2/CCA"
                    .UNIT		 "Batallion_Tank_USA"
                    .POS		 ( 160058.6 317089.8 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "3rd Armored Infantry Battalion, Combat Command A"
                    .SHORT		 "3/CCA"
                    .UNIT		 "Batallion_MotoInfantry_USA"
                    .POS		 ( 160058.6 318652.3 )
                    .ANGLE		 0.000000
                }
            )
        }
    )
}
